/*
 * Runs the countdown through the mask's bottom padding, which shrinks from the full height to
 * zero.
 */
#include "app/game/target_mask_behaviour.h"

namespace app {

void TargetMaskBehaviour::OnStart() {
  engine::Node& n = node();
  mTopPadding = n.rectTransform().rect().height;
  mMask = n.GetComponent<engine::RectMask2D>();
  if (!mMask) mMask = n.AddComponent<engine::RectMask2D>();
  mMask->SetPadding(0, mTopPadding, 0, 0);  // everything hidden
  mTrigger = true;
}

void TargetMaskBehaviour::OnUpdate() {
  if (!mTrigger) return;
  ++cur;
  if (cur <= sum) {
    float t = sum > 0 ? static_cast<float>(cur) / static_cast<float>(sum) : 1.0f;
    // With sum 180 and a height of 400, frame 45 leaves 300 of padding at the bottom.
    mMask->bottom = mTopPadding + (0 - mTopPadding) * t;
    return;
  }
  mTrigger = false;
  if (endCallback) endCallback();
}

}  // namespace app
