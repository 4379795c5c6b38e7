#pragma once
// The slot machine's bubble of one piece: its picture and how many fragments are held, on a
// background that bobs up and down.
#include <memory>

#include "app/net/records.h"
#include "app/ui/button_element.h"
#include "app/ui/image_element.h"
#include "app/ui/progress_element.h"
#include "app/ui/text_element.h"

namespace app {

class PieceElement : public ButtonElement {
 public:
  explicit PieceElement(const Piece& piece);
  std::shared_ptr<ImageElement> bg;
  std::shared_ptr<ImageElement> icon;
  std::shared_ptr<ProgressElement> progress;
  std::shared_ptr<TextElement> label;
  void UpdatePiece(const Piece& piece);
};

// Bobs its node 20 units up and down over 1200 frames, moved every second frame; each new
// bubble starts a quarter period after the one before.
class PieceElementBehaviour : public engine::Component {
 public:
  static constexpr int32_t duration = 1200;
  // Bubbles started so far in this run (never reset).
  static inline int32_t offset = 0;
  int32_t cur = 0;
  int32_t myOffset = 0;
  void OnStart() override;
  void OnUpdate() override;
};

}  // namespace app
