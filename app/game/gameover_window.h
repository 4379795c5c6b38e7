#pragma once
// Shown when a knife glances off another: the score, a continue by rewarded video, and after
// a 180-frame countdown "NO THANKS", which ends the run.
#include <functional>
#include <memory>

#include "app/frame/window_element.h"
#include "app/game/target_mask_behaviour.h"
#include "app/ui/button_element.h"
#include "app/ui/layout_element.h"

namespace app {

class GameoverWindow : public WindowElement {
 public:
  GameoverWindow();

  std::function<void()> continueCallback;  // set by the game scene: a new knife
  std::function<void()> overCallback;      // set by the game scene: back to the menu
  std::shared_ptr<ButtonElement> continueButton;  // null when ads are limited
  std::shared_ptr<ButtonElement> thanks;          // hidden and disabled until the countdown ends
  TargetMaskBehaviour* mask = nullptr;
  bool mLockButtons = false;

  void ContinueTap();
  void ThanksTap();
  // The device back button, also before the countdown ends.
  void BackTap() override;
};

}  // namespace app
