/*
 * Drives per-frame animation from two flags: one says it was started, the other that it is running
 * now.
 */
#include "app/ui/root_animation.h"

namespace app {

void RootAnimation::StartAnimation() {
  if (!mSetupOrigin) {
    mSetupOrigin = true;
    Origin();
  }
  mFirstStart = mAnimationStart = true;
}

void RootAnimation::StopAnimation() {
  mFirstStart = mAnimationStart = false;
  Reset();
}

void RootAnimation::ResumeAnimation() {
  // Resuming does nothing before the first start or after a stop.
  if (mFirstStart) mAnimationStart = true;
}

void RootAnimation::PauseAnimation() { mAnimationStart = false; }

void RootAnimation::OnUpdate() {
  if (mAnimationStart) Animate();
}

void Rotate::Origin() { mOriginalAngle = node().localEulerAngles(); }
void Rotate::Reset() { node().SetLocalEulerAngles(mOriginalAngle); }
// A z delta of 2 turns the node 120 degrees in 60 frames.
void Rotate::Animate() { node().SetLocalEulerAngles(node().localEulerAngles() + mAngleDelta); }

}  // namespace app
