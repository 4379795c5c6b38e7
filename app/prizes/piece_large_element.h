#pragma once
// The pieces list's card of one piece: picture, name and a button whose look follows the
// piece's state (collecting, waiting for the draw, drawn).
#include <functional>
#include <memory>

#include "app/net/records.h"
#include "app/ui/button_element.h"
#include "app/ui/image_element.h"
#include "app/ui/text_element.h"

namespace app {

class PieceLargeElement : public RootElement {
 public:
  explicit PieceLargeElement(const Piece& piece);
  std::shared_ptr<ImageElement> bg;
  std::shared_ptr<ImageElement> icon;
  std::shared_ptr<TextElement> label;
  std::shared_ptr<ButtonElement> button;
  std::function<void()> pieceAction;
  void UpdatePiece(const Piece& piece);
  void ButtonTap();
};

}  // namespace app
