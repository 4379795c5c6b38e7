#pragma once
// What the feature rooms put on the main menu without the menu naming them. The menu decides
// when an entry window is due; the room that owns the window fills its slot at start-up
// (from its RegisterXxxScenes(), which main calls) and shows it over the menu it is given.
// An empty slot: the menu logs that the window is not in this app and goes on.
// The menu's buttons need no slot: they open scenes by name through RootScene's registry.
#include <functional>

namespace app {

class MyScene;

struct MenuHooks {
  using EntryWindow = std::function<void(MyScene& menu)>;
  // Once a run, for a player who has entered no invitation code (RootScene::ShowWindow).
  static inline EntryWindow invitationWindow;
  // After a game, when today's offer is due and the balance is above betMinCurrency: the
  // suggestion to bet (its OK marks the offer taken and opens "BettingScene").
  static inline EntryWindow bettingSuggestion;
  // When the check-in status says today is not collected (RootScene::ShowWindow).
  static inline EntryWindow checkinWindow;
};

}  // namespace app
