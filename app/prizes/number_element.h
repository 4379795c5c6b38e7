#pragma once
// One number of the lucky-number board (and of the bet window's list): a rounded square
// whose colours say chosen, staked this period or the previous period's winner.
#include <memory>

#include "app/ui/button_element.h"
#include "app/ui/radius_image_element.h"
#include "app/ui/text_element.h"

namespace app {

class NumberElement : public StateButtonElement {
 public:
  enum class BetStatus { NoBet = 0, DidBet = 1, WinBet = 2 };
  explicit NumberElement(int32_t index);

  int32_t mIndex;
  std::shared_ptr<RadiusImageElement> bg;
  std::shared_ptr<TextElement> numberText;
  BetStatus mBetStatus = BetStatus::NoBet;
  bool mSelected = false;

  int32_t number() const { return mIndex + 1; }
  void SetBetStatus(BetStatus status);
  void SetSelected(bool selected);
  void UpdateStatus();
};

}  // namespace app
