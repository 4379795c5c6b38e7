#pragma once
// The rectangle of a UI node, in the units of its canvas. Anchors are fractions of the parent
// rectangle, pivot a fraction of the node's own rectangle. Stored: anchors, pivot, sizeDelta,
// anchoredPosition (and the node's z); derived: local position, rect, offsets.
#include <cstdint>

#include "engine/core/math.h"

namespace engine {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // lower-left corner and size
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width / 2, y + height / 2}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

class Node;

class RectTransform {
 public:
  explicit RectTransform(Node& node) : mNode(node) {}

  Vec2 anchorMin() const { return mAnchorMin; }
  Vec2 anchorMax() const { return mAnchorMax; }
  Vec2 pivot() const { return mPivot; }
  Vec2 sizeDelta() const { return mSizeDelta; }
  Vec2 anchoredPosition() const { return mAnchoredPosition; }
  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetPivot(Vec2 v);
  void SetSizeDelta(Vec2 v);
  void SetAnchoredPosition(Vec2 v);
  void SetSizeWithCurrentAnchors(int axis, float size);  // axis 0 = x, 1 = y

  // The parent's rectangle in the parent's local frame (size 0 at the origin without one).
  Rect ParentRect() const;
  // This node's rectangle in its own local frame (origin at the pivot point).
  Rect rect() const;
  Vec2 size() const { return rect().size(); }
  // The point of the parent rectangle at which anchoredPosition is measured.
  Vec2 AnchorReference() const;
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);

  // Changes to the rectangle bump this counter; layout and drawing caches watch it.
  uint64_t revision() const { return mRevision; }

 private:
  void Changed();
  Node& mNode;
  Vec2 mAnchorMin{0.5f, 0.5f}, mAnchorMax{0.5f, 0.5f}, mPivot{0.5f, 0.5f};
  Vec2 mSizeDelta{100, 100}, mAnchoredPosition{0, 0};
  uint64_t mRevision = 1;
};

}  // namespace engine
