/*
 * Keeps a handle's anchors in step with a value and a size, and turns drags back into values.
 * Changes to the settings lead to UpdateVisuals, which writes the anchors; drags run the other
 * way, from screen position through UpdateDrag to SetValue. The press comes before the drag
 * because it records the grip offset that UpdateDrag subtracts.
 */
#include "engine/ui/scrollbar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"

namespace engine {

Node* Scrollbar::handleRect() const {
  auto n = mHandle.lock();
  return n && !n->destroyed() ? n.get() : nullptr;
}

void Scrollbar::SetHandleRect(Node* n) {
  mHandle = n ? n->shared() : nullptr;
  UpdateVisuals();
}

void Scrollbar::SetDirection(Direction d) {
  mDirection = d;
  UpdateVisuals();
}

// With 5 steps a stored 0.3 reads as round(1.2) / 4 = 0.25, while mValue keeps the unrounded
// number.
float Scrollbar::value() const {
  if (mSteps > 1) return std::round(mValue * (mSteps - 1)) / (mSteps - 1);
  return mValue;
}

void Scrollbar::SetValue(float v) { Set(v, true); }
void Scrollbar::SetValueWithoutNotify(float v) { Set(v, false); }

void Scrollbar::Set(float v, bool notify) {
  float before = value();
  mValue = std::clamp(v, 0.0f, 1.0f);
  // Stepped values are compared, so a move within one step neither shifts the handle nor notifies.
  if (before == value()) return;
  UpdateVisuals();
  if (notify) mOnValueChanged.Invoke(value());
}

void Scrollbar::SetSize(float s) {
  s = std::clamp(s, 0.0f, 1.0f);
  if (s == mSize) return;
  mSize = s;
  UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int n) {
  mSteps = std::clamp(n, 0, 11);
  Set(mValue, true);
  UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
  Node* h = handleRect();
  if (!h) return;
  auto& rt = h->rectTransform();
  Vec2 mn = rt.anchorMin(), mx = rt.anchorMax();
  // The handle travels just the length it does not fill: value 0.25 and size 0.2 give movement
  // 0.2, so anchors 0.2 to 0.4, or 0.6 to 0.8 when reversed.
  float movement = value() * (1 - mSize);
  float a = reversed() ? 1 - movement - mSize : movement;
  float b = reversed() ? 1 - movement : movement + mSize;
  if (axis() == 0) {
    mn.x = a;
    mx.x = b;
  } else {
    mn.y = a;
    mx.y = b;
  }
  if (mn != rt.anchorMin()) rt.SetAnchorMin(mn);
  if (mx != rt.anchorMax()) rt.SetAnchorMax(mx);
}

void Scrollbar::OnEnabled() {
  Selectable::OnEnabled();
  UpdateVisuals();
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  mOffset = {};
  Node* h = handleRect();
  if (!h || !IsInteractable()) return;
  // Grabbing the handle away from its centre keeps that grip while dragging.
  Vec2 local = EventSystem::ScreenToLocal(*h, e.position);
  Rect r = h->rectTransform().rect();
  if (r.Contains(local)) mOffset = local - r.center();
}

void Scrollbar::OnBeginDrag(PointerEventData& e) {
  // Decided once per drag: one begun while not interactable stays ignored even if the control is
  // switched on midway.
  mDragging = IsInteractable();
  if (mDragging) UpdateDrag(e.position);
}

void Scrollbar::OnDrag(PointerEventData& e) {
  if (mDragging && IsInteractable()) UpdateDrag(e.position);
}

void Scrollbar::OnEndDrag(PointerEventData&) { mDragging = false; }

void Scrollbar::UpdateDrag(Vec2 screen) {
  Node* h = handleRect();
  Node* container = h ? h->parent() : nullptr;
  if (!container) return;
  Rect cr = container->rectTransform().rect();
  Vec2 local = EventSystem::ScreenToLocal(*container, screen);
  Vec2 handleCenter = local - mOffset - cr.min();
  // The part of the handle's size that comes from its anchors; half of it leads from the centre
  // back to the anchored edge. In a 200 wide parent with size 0.2 and no sizeDelta, a pointer at
  // 100 gives edge 80, and 80 / 160 is 0.5.
  Vec2 stretch = h->rectTransform().rect().size() - h->rectTransform().sizeDelta();
  Vec2 corner = handleCenter - stretch * 0.5f;
  float parentSize = axis() == 0 ? cr.width : cr.height;
  float remaining = parentSize * (1 - mSize);
  // A handle that fills its parent has nowhere to go, and the division below would be by zero.
  if (remaining <= 0) return;
  float along = (axis() == 0 ? corner.x : corner.y) / remaining;
  SetValue(reversed() ? 1 - along : along);
}

}  // namespace engine
