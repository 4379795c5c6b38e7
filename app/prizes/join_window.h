#pragma once
// "Successful": the bets are in; wait for the draw.
#include "app/frame/my_window_element.h"

namespace app {

class JoinWindow : public MyWindowElement {
 public:
  JoinWindow();
  std::shared_ptr<ButtonElement> okButton;
  void OkTap();
};

}  // namespace app
