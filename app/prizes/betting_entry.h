#pragma once
// Puts the lucky-number suggestion on the main menu's entry hook: after a game, when today's
// offer is due and the balance is above the betting minimum, the menu shows it; its "MORE"
// marks the offer taken and opens the betting scene.
namespace app {

void RegisterBettingSuggestion();

}  // namespace app
