/*
 * Turns the level number, read from Player at each call, into the level's settings; every fifth
 * level is a boss level. GetClockwise and the target picture draw also change stored state, so
 * their results depend on earlier calls.
 */
#include "app/game/level_config.h"

#include <algorithm>

#include "app/net/player.h"
#include "app/platform/engine.h"

namespace app {

LevelConfig& LevelConfig::only() {
  static LevelConfig config;
  return config;
}

int32_t LevelConfig::level() const { return Player::only().level; }

int32_t LevelConfig::GetWeapons() const { return level() / 5 + 4; }

// Speed climbs by 0.3 a level, with an extra jump on the boss, then falls back for the next five:
// level 4 gives 2.7, level 5 gives 3.6, level 6 gives 2.1.
float LevelConfig::GetSpeed() const {
  const int32_t L = level();
  const float boss = L % 5 == 0 ? 0.3f : 0.0f;
  return 1.5f + 0.3f * static_cast<float>((L - 1) % 5 + 1) + 0.3f * static_cast<float>(L / 5) +
         boss;
}

bool LevelConfig::ResetRotationPlan() const {
  const int32_t L = level();
  const int32_t r = L % 5;
  if (L <= 5) return r == 0;
  if (L <= 10) return r == 0 || r == 4;
  if (L <= 15) return r == 0 || r == 3 || r == 4;
  if (L <= 20) return r != 1;
  return true;
}

int32_t LevelConfig::GetStayClosewiseNum() const { return std::max(2 - level() / 10, 1); }

bool LevelConfig::GetClockwise() {
  // Below level 10 a direction lasts two plans, so the first calls give false, false, true, true;
  // from level 10 on it flips after each plan.
  if (stayClockwiseCur >= GetStayClosewiseNum()) {
    lastClosewise = !lastClosewise;
    stayClockwiseCur = 1;
    return lastClosewise;
  }
  ++stayClockwiseCur;
  return lastClosewise;
}

int32_t LevelConfig::GetTargetSpriteNumber() {
  const int32_t L = level();
  if (L % 5 != 0) return 0;
  const int32_t b = (L / 5) % 2;
  // Level 5 has b = 1 and draws picture 3 or 4; level 10 has b = 0 and draws 1 or 2. Each call
  // draws again.
  const int32_t a = mRandom.Next(2);
  return 1 + 2 * b + a;
}

std::string LevelConfig::GetTargetSpriteName() {
  return "Textures/Targets/" + std::to_string(GetTargetSpriteNumber());
}

std::string LevelConfig::GetBgSpriteName() const {
  const int32_t L = level();
  if (L % 5 != 0) return "Textures/main_bg";
  return (L / 5) % 2 == 0 ? "Textures/game_bg_1" : "Textures/game_bg_2";
}

}  // namespace app
