/*
 * Installs a hook that builds a new window on each call, so its days reflect the current status.
 */
#include "app/prizes/checkin_entry.h"

#include "app/frame/menu_hooks.h"
#include "app/frame/my_scene.h"
#include "app/prizes/checkin_window.h"

namespace app {

void RegisterCheckinWindow() {
  MenuHooks::checkinWindow = [](MyScene& menu) { menu.LoadWindow(std::make_shared<CheckinWindow>()); };
}

}  // namespace app
