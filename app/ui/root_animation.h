#pragma once
// Per-frame procedural animations with start, stop, pause and resume. The first start
// records the starting pose; stopping restores it.
#include "app/platform/engine.h"

namespace app {

class RootAnimation : public engine::Component {
 public:
  virtual void StartAnimation();
  virtual void StopAnimation();
  virtual void Origin() {}
  virtual void Reset() {}
  virtual void ResumeAnimation();
  virtual void PauseAnimation();
  virtual void Animate() {}

  void OnUpdate() override;

  bool mFirstStart = false;
  bool mAnimationStart = false;
  bool mSetupOrigin = false;
};

// Turns its node by a fixed angle every frame (not scaled by frame time).
class Rotate : public RootAnimation {
 public:
  Rotate() = default;
  explicit Rotate(engine::Vec3 angleDelta) : mAngleDelta(angleDelta) {}
  void SetAngleDelta(engine::Vec3 delta) { mAngleDelta = delta; }
  void Origin() override;
  void Reset() override;
  void Animate() override;

  engine::Vec3 mOriginalAngle;
  engine::Vec3 mAngleDelta;
};

}  // namespace app
