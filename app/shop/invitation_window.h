#pragma once
// The main menu's offer, once a run, to a player who has not entered a friend's code yet: the
// same code field as the invitations page, in a window that closes once the code is accepted.
#include <memory>

#include "app/frame/my_window_element.h"
#include "app/ui/button_element.h"
#include "app/ui/input_field_element.h"

namespace app {

class InvitationWindow : public MyWindowElement {
 public:
  // Shown beside the gem when the server has not said what a code pays.
  static constexpr int32_t kDefaultCodeReward = 100;

  InvitationWindow();

  std::shared_ptr<InputFieldElement> input;
  std::shared_ptr<ButtonElement> ok;
  bool mLockButtons = false;

  void OkTap();
};

}  // namespace app
