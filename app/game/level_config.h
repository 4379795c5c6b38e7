#pragma once
// What a level asks for, from its number alone: weapons, speed, direction pattern, pictures.
#include <cstdint>
#include <string>

#include "app/platform/engine.h"

namespace app {

class LevelConfig {
 public:
  static LevelConfig& only();

  // The level being played (Player::only().level).
  int32_t level() const;

  int32_t GetWeapons() const;
  float GetSpeed() const;                 // degrees per physics step
  bool ResetRotationPlan() const;         // true when the direction alternates
  int32_t GetStayClosewiseNum() const;    // plans per run of one direction
  bool GetClockwise();                    // the next direction of the alternation
  int32_t GetTargetSpriteNumber();        // 0 on normal levels, 1 to 4 on boss levels
  std::string GetTargetSpriteName();
  std::string GetBgSpriteName() const;

  int32_t stayClockwiseCur = 0;  // plans run in the current direction
  bool lastClosewise = false;    // the current alternating direction

 private:
  LevelConfig() = default;
  engine::RandomGenerator mRandom{"LevelConfig"};  // target picture draws
};

}  // namespace app
