#pragma once
// The target's movement: one angle step per physics step, from plans drawn by level.
#include <cstdint>

#include "app/platform/engine.h"

namespace app {

class RotationConfig {
 public:
  static RotationConfig& only();

  // The target's angle step for this physics step; draws a plan when none is running.
  float GetRotationZ();
  // The step of the running plan.
  float Plan();
  // Ends the running plan; the next step draws a new one.
  void TriggerReset();
  void ResetPlan();
  // Draws the fixed direction of levels that do not alternate.
  void ResetClosewise();

  bool hasPlan = false;
  bool clockwise = false;  // true gives positive steps
  int32_t planIndex = 0;   // kind of plan, 0 to 4
  float planSpeed = 1.0f;
  float planRotate = 0.0f;
  float planBounceRotate = 0.0f;
  int32_t stopTimes = 0;
  float currentRotate = 0.0f;
  float currentBounceRotate = 0.0f;
  int32_t currentTimes = 0;
  bool startClosewise = false;

 private:
  RotationConfig() = default;
  engine::RandomGenerator mRandom{"RotationConfig"};  // plan draws
  void DrawPlan();
};

}  // namespace app
