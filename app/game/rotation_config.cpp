/*
 * Feeds the target one angle step per call. GetRotationZ draws a plan if none is running, and Plan
 * counts its progress. TriggerReset, called by Plan at its end or by the target on a hit, clears
 * the counters so that the next call draws afresh.
 */
#include "app/game/rotation_config.h"

#include "app/game/level_config.h"
#include "app/platform/engine.h"

namespace app {
RotationConfig& RotationConfig::only() {
  static RotationConfig config;
  return config;
}

void RotationConfig::DrawPlan() {
  LevelConfig& level = LevelConfig::only();
  hasPlan = true;
  // The direction is fixed when the plan is drawn, so ResetClosewise shows only from the next plan
  // on, and only where ResetRotationPlan() is false.
  clockwise = level.ResetRotationPlan() ? level.GetClockwise() : startClosewise;
  planSpeed = level.GetSpeed();
  const int32_t L = level.level();
  if (L <= 4) {
    planIndex = 0;
  } else if (L == 5) {
    planIndex = 1 + mRandom.Next(2);
  } else if (L <= 9) {
    planIndex = 1 + mRandom.Next(3);
  } else if (L == 10) {
    planIndex = 3 + mRandom.Next(2);
  } else if (L <= 14) {
    planIndex = 1 + mRandom.Next(4);
  } else if (L == 15) {
    planIndex = mRandom.Next(5);
  } else {
    planSpeed = static_cast<float>(1 + mRandom.Next(3));
    planIndex = mRandom.Next(5);
  }
}

float RotationConfig::GetRotationZ() {
  if (!hasPlan) DrawPlan();
  return Plan();
}

float RotationConfig::Plan() {
  const float s = planSpeed * (clockwise ? 1.0f : -1.0f);
  switch (planIndex) {
    case 0:
      // This plan never ends itself: it turns steadily until TriggerReset is called from outside,
      // as when a knife sticks.
      return s;
    case 1:
    case 2:
      planRotate = 120.0f;
      planBounceRotate = planIndex == 1 ? 20.0f : 60.0f;
      // Progress adds planSpeed without its sign, so both directions count alike. Plan 1 at speed
      // 2 takes 60 steps forward, 10 back and one forward that ends it, a net 102 degrees.
      if (currentRotate < planRotate) {
        currentRotate += planSpeed;
        return s;
      }
      if (currentBounceRotate < planBounceRotate) {
        currentBounceRotate += planSpeed;
        return -s;
      }
      TriggerReset();
      return s;
    case 3:
    case 4:
      stopTimes = planIndex == 3 ? 30 : 60;
      planRotate = planIndex == 3 ? 45.0f : 540.0f;
      if (currentRotate < planRotate) {
        currentRotate += planSpeed;
        return s;
      }
      if (currentTimes < stopTimes) {
        ++currentTimes;
        return s;
      }
      TriggerReset();
      return s;
    default:
      return 0.0f;
  }
}

void RotationConfig::TriggerReset() {
  currentRotate = 0.0f;
  currentBounceRotate = 0.0f;
  currentTimes = 0;
  hasPlan = false;
}

void RotationConfig::ResetPlan() { TriggerReset(); }

void RotationConfig::ResetClosewise() { startClosewise = mRandom.Next(2) == 0; }

}  // namespace app
