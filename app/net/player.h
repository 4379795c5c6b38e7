#pragma once
// The player's progress in the knife game, for this run of the app only.
#include <cstdint>

namespace app {

class Player {
 public:
  static Player& only();

  int32_t level = 1;      // the level being played
  int32_t maxLevel = 1;   // the highest level reached, as the server reports it
  int32_t castCount = 0;  // knives stuck since the last game over

 private:
  Player() = default;
};

}  // namespace app
