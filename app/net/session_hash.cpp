/*
 * Registers a callback that feeds User and Player fields to the state hash; it looks both up on
 * each run, so it hashes their values at that moment.
 */
#include "app/net/session_hash.h"

#include "app/net/player.h"
#include "app/net/user.h"
#include "app/platform/engine.h"

namespace app {

void InstallSessionHash() {
  engine::StateHash::SetPart("session", [](engine::StateHasher& h) {
    const User& user = User::only();
    h.Add(user.uid);
    h.Add(user.currency);
    h.Add(user.currencyDelta);
    const Player& player = Player::only();
    h.Add(player.level);
    h.Add(player.maxLevel);
    h.Add(player.castCount);
  });
}

}  // namespace app
