#pragma once
// Puts the prize scenes in the scene registry under their class names, so the main menu and
// the scenes themselves reach them by name.
namespace app {

void RegisterPrizeScenes();

}  // namespace app
