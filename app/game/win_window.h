#pragma once
// Shown after each completed round of five levels: the level about to be played, the knives
// stuck so far and the round reward, collected plain ("NEXT LEVEL") or doubled after a
// rewarded video ("More").
#include <functional>
#include <memory>

#include "app/frame/window_element.h"
#include "app/ui/button_element.h"
#include "app/ui/layout_element.h"

namespace app {

class WinWindow : public WindowElement {
 public:
  WinWindow();

  std::shared_ptr<LayoutElement> layout;
  std::function<void()> nextCallback;          // set by the game scene: the next level
  std::shared_ptr<ButtonElement> doubleButton;  // null when ads are limited
  std::shared_ptr<ButtonElement> getButton;
  bool mLockButtons = false;

  void EarnTap();
  void EarnNoAdTap();
  // Moves on: runs nextCallback and closes the window (once).
  void ThanksTap();
  // The device back button: the next level without a reward (not while a request runs).
  void BackTap() override;

 private:
  bool mFinished = false;
  void RewardAnswered(bool success);
};

}  // namespace app
