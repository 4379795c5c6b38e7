#pragma once
// Shown once a redemption is accepted: the order is in, the card comes by e-mail.
#include "app/frame/my_window_element.h"

namespace app {

class CardSuccessWindow : public MyWindowElement {
 public:
  CardSuccessWindow();
  std::shared_ptr<ButtonElement> ok;
  void OkTap();
};

}  // namespace app
