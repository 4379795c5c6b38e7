/*
 * Creates the single Player on first use and shares it.
 */
#include "app/net/player.h"

namespace app {

Player& Player::only() {
  static Player player;
  return player;
}

}  // namespace app
