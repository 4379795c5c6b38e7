/*
 * Works out a node's rectangle on demand from its stored anchors, pivot and sizes. rect() asks the
 * parent's rect(), and so on up to a node whose parent has no rectangle. The setters write their
 * fields and then call Changed(), which bumps the revision and tells the node.
 */
#include "engine/core/rect_transform.h"

#include "engine/core/node.h"

namespace engine {

void RectTransform::Changed() {
  ++mRevision;
  mNode.TouchTransform();
}

void RectTransform::SetAnchorMin(Vec2 v) { mAnchorMin = v; Changed(); }
void RectTransform::SetAnchorMax(Vec2 v) { mAnchorMax = v; Changed(); }
void RectTransform::SetPivot(Vec2 v) { mPivot = v; Changed(); }
void RectTransform::SetSizeDelta(Vec2 v) {
  // An unchanged value leaves the revision alone, so caches watching it are not refreshed for
  // nothing.
  if (v == mSizeDelta) return;
  mSizeDelta = v;
  Changed();
}
void RectTransform::SetAnchoredPosition(Vec2 v) {
  if (v == mAnchoredPosition) return;
  mAnchoredPosition = v;
  Changed();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  Rect p = ParentRect();
  Vec2 d = mSizeDelta;
  // Solves rect()'s width for sizeDelta: with a parent 200 wide, anchors 0 and 1, and size 150, it
  // is -50.
  if (axis == 0) d.x = size - p.width * (mAnchorMax.x - mAnchorMin.x);
  else d.y = size - p.height * (mAnchorMax.y - mAnchorMin.y);
  SetSizeDelta(d);
}

Rect RectTransform::ParentRect() const {
  Node* parent = mNode.parent();
  if (!parent || !parent->rectTransformIfAny()) return {};
  return parent->rectTransformIfAny()->rect();
}

Rect RectTransform::rect() const {
  Rect p = ParentRect();
  float w = p.width * (mAnchorMax.x - mAnchorMin.x) + mSizeDelta.x;
  float h = p.height * (mAnchorMax.y - mAnchorMin.y) + mSizeDelta.y;
  return {-mPivot.x * w, -mPivot.y * h, w, h};
}

Vec2 RectTransform::AnchorReference() const {
  Rect p = ParentRect();
  // p.x = -Pw * P.pivot.x, so this is the anchor rectangle's point at our pivot fractions.
  float rx = p.x + p.width * (mAnchorMin.x + (mAnchorMax.x - mAnchorMin.x) * mPivot.x);
  float ry = p.y + p.height * (mAnchorMin.y + (mAnchorMax.y - mAnchorMin.y) * mPivot.y);
  return {rx, ry};
}

Vec2 RectTransform::offsetMin() const { return mAnchoredPosition - mSizeDelta * mPivot; }

Vec2 RectTransform::offsetMax() const {
  return mAnchoredPosition + mSizeDelta * (Vec2{1, 1} - mPivot);
}

void RectTransform::SetOffsetMin(Vec2 v) {
  // Moves the lower-left corner and holds the upper-right one. With pivot 0.5, size 100 and
  // position 0, moving it from -50 to -30 gives d = 20, size 80 and position 10, so offsetMax
  // stays 50.
  Vec2 d = v - offsetMin();
  mSizeDelta -= d;
  mAnchoredPosition += d * (Vec2{1, 1} - mPivot);
  Changed();
}

void RectTransform::SetOffsetMax(Vec2 v) {
  Vec2 d = v - offsetMax();
  mSizeDelta += d;
  mAnchoredPosition += d * mPivot;
  Changed();
}

}  // namespace engine
