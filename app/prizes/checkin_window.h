#pragma once
// The daily check-in: the seven days of the cycle as the last status gave them, and two ways
// to collect today's amount, plainly or doubled after a video. The server decides the amount;
// the window only sends the request and closes once it is answered, whatever the answer.
#include <memory>
#include <vector>

#include "app/frame/window_element.h"
#include "app/prizes/checkin_element.h"
#include "app/ui/button_element.h"
#include "app/ui/layout_element.h"

namespace app {

class CheckinWindow : public WindowElement {
 public:
  CheckinWindow();

  std::shared_ptr<LayoutElement> layout;
  std::shared_ptr<RootElement> bulletin;
  std::vector<std::shared_ptr<CheckinElement>> days;
  std::shared_ptr<ButtonElement> adButton;  // null when videos are not offered to this player
  std::shared_ptr<ButtonElement> collectButton;
  bool mLockButtons = false;

  void CollectTap();
  void AdTap();

 private:
  void Collect(bool isAd);
  std::shared_ptr<LayoutElement> DaysRow(const char* id, float bottom, int32_t from, int32_t to);
};

}  // namespace app
