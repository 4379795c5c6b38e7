/*
 * Fills the menu's hook with a function that builds the offer window; nothing is shown until the
 * hook is called.
 */
#include "app/prizes/betting_entry.h"

#include "app/frame/cooldown.h"
#include "app/frame/go_betting_window.h"
#include "app/frame/menu_hooks.h"
#include "app/frame/my_scene.h"
#include "app/platform/weak.h"
#include "app/prizes/betting_scene.h"

namespace app {

void RegisterBettingSuggestion() {
  MenuHooks::bettingSuggestion = [](MyScene& menu) {
    auto offer = std::make_shared<GoBettingWindow>(GoBettingWindow::From::Main);
    Weak<MyScene> alive(&menu);
    offer->okAction = [alive] {
      // The offer counts as taken even if the menu is gone; only the scene change needs it alive.
      Cooldown::only().LukcyNumberGame();
      if (auto* self = alive.get()) self->ChangeScene<BettingScene>(BettingScene::kSceneName);
    };
    menu.LoadWindow(offer);
  };
}

}  // namespace app
