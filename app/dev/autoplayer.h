#pragma once
// Development and end-to-end runs: plays the knife game by itself through real taps (input
// events at the screen points of the throw area and the window buttons), throwing only when
// no stuck knife is near the knife's path, taking the reward in the win window (plain, or
// doubled after a video) and the continue in the game-over window. It signs in with the first
// button of the start-up scene, closes the menu's entry windows and taps Play; once the
// given level is set up it goes back to the menu and stops the app (a game opened some other
// way stops right there).
#include <cstdint>

namespace app::dev {

class Autoplayer {
 public:
  // Installs the player on the frame loop (once per process).
  static void Install(int32_t untilLevel, bool doubleReward = false);
  static bool Installed();
};

}  // namespace app::dev
