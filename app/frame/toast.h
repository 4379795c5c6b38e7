#pragma once
// Transient message boxes in the middle of the screen, above every window, surviving scene
// changes; and the table that turns server error codes into messages.
#include <map>
#include <string>

namespace app {

class Toast {
 public:
  // Shows `msg` for `duration` seconds. Toasts do not queue: a second one draws over the
  // first, each on its own timer.
  static void ShowToast(const std::string& msg, float duration);
  // Shows the message of a known server error code; unknown or empty codes show nothing.
  static void ShowErrCode(const std::string& code, float duration);
  static const std::map<std::string, std::string>& ErrCodeLocalization();
};

}  // namespace app
