#pragma once
// Development and end-to-end runs: plays the knife game by itself through real taps (input
// events at the screen points of the throw area and the window buttons), throwing only when
// no stuck knife is near the knife's path, taking the reward in the win window (plain, or
// doubled after a video) and the continue in the game-over window. Stops the app once the
// given level is set up.
#include <cstdint>

namespace app::dev {

class Autoplayer {
 public:
  // Installs the player on the frame loop (once per process).
  static void Install(int32_t untilLevel, bool doubleReward = false);
};

}  // namespace app::dev
