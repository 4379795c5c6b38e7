#pragma once
// One piece: its picture, the time to its next draw, its last winner and how many fragments
// are held. A piece whose count reads 999999999 also shows the fragment purchase panel.
#include <cstdint>
#include <memory>
#include <string>

#include "app/frame/my_scene.h"
#include "app/net/records.h"
#include "app/ui/input_field_element.h"
#include "app/ui/layout_element.h"
#include "app/ui/text_element.h"

namespace app {

class PieceDetailScene : public MyScene {
 public:
  static constexpr const char* kSceneName = "PieceDetailScene";
  // Set by the caller before the scene change; they survive scene changes.
  static inline std::shared_ptr<Piece> currentPiece;
  static inline std::string currentFrom;
  // The count that switches the purchase panel on.
  static constexpr int32_t kPurchaseMarker = 999999999;

  std::shared_ptr<LayoutElement> content;
  std::shared_ptr<InputFieldElement> input;
  std::shared_ptr<TextElement> countdown;
  std::shared_ptr<TextElement> totalPrice;
  std::shared_ptr<TextElement> pieceProgress;
  std::shared_ptr<ButtonElement> buyButton;
  int32_t maxBuyCount = 0;
  int32_t buyCount = 0;
  int32_t mFilter = 0;

  void LoadUI() override;
  void OnStart() override;
  void OnUpdate() override;
  void BackTap() override;
  void BuyTap();
  void MinusTap();
  void PlusTap();
  void UpdateCount(int32_t pieceCount);
  void ResetMaxBuyCount();
  void UpdateCountdown();
  // "HH:MM:SS" of the seconds left; zeros once the time has passed.
  static std::string CountdownText(int64_t secondsLeft);

 private:
  bool Purchase() const;
  std::string TotalText() const;
};

}  // namespace app
