#pragma once
// The result of a piece draw, opened from the pieces list: the previous winner of the piece
// and the consolation line, whoever won.
#include <memory>

#include "app/frame/window_element.h"
#include "app/net/records.h"
#include "app/ui/button_element.h"

namespace app {

class PieceDrawWindow : public WindowElement {
 public:
  explicit PieceDrawWindow(const Piece& piece);
  std::shared_ptr<ButtonElement> close;
  void CloseTap();
};

}  // namespace app
