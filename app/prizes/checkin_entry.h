#pragma once
// Puts the check-in window on the main menu's entry hook: the menu shows it when the day's
// status says today has not been collected.
namespace app {

void RegisterCheckinWindow();

}  // namespace app
