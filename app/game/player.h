#pragma once
// The knife game's progress in this process (nothing of it is stored on the device).
#include <cstdint>

namespace app {

class Player {
 public:
  static Player& only() {
    static Player player;
    return player;
  }
  int32_t level = 1;
  int32_t maxLevel = 1;
  int32_t castCount = 0;
};

}  // namespace app
