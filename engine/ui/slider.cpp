/*
 * Maps a value in a range to the anchors of a fill and a handle, and pointer positions back to a
 * value. Setters go through Set, which clamps, stores, calls UpdateVisuals and notifies if asked;
 * presses and drags reach it through UpdateDrag and SetNormalizedValue. Fill and handle are both
 * optional, and either one's parent can serve as the track.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"

namespace engine {
namespace {
// A node that is marked destroyed counts as gone even while something still holds it. The pointer
// returned does not keep the node alive.
Node* Live(const std::weak_ptr<Node>& w) {
  auto n = w.lock();
  return n && !n->destroyed() ? n.get() : nullptr;
}
}  // namespace

Node* Slider::fillRect() const { return Live(mFill); }
Node* Slider::handleRect() const { return Live(mHandle); }
void Slider::SetFillRect(Node* n) {
  mFill = n ? n->shared() : nullptr;
  UpdateVisuals();
}
void Slider::SetHandleRect(Node* n) {
  mHandle = n ? n->shared() : nullptr;
  UpdateVisuals();
}
void Slider::SetDirection(Direction d) {
  mDirection = d;
  UpdateVisuals();
}

void Slider::SetMinValue(float v) {
  mMin = v;
  Set(mValue, true);
  UpdateVisuals();
}
void Slider::SetMaxValue(float v) {
  mMax = v;
  Set(mValue, true);
  // Needed even when the value stays put, because its place in the range moves: 5 sits at 0.5 in 0
  // to 10 but at 0.25 in 0 to 20.
  UpdateVisuals();
}
void Slider::SetWholeNumbers(bool w) {
  mWhole = w;
  Set(mValue, true);
  UpdateVisuals();
}

float Slider::Clamp(float v) const {
  // The minimum may be above the maximum, and std::clamp needs its bounds in order.
  float lo = std::min(mMin, mMax), hi = std::max(mMin, mMax);
  v = std::clamp(v, lo, hi);
  return mWhole ? std::round(v) : v;
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
  float nv = Clamp(v);
  if (nv == mValue) return;
  mValue = nv;
  UpdateVisuals();
  if (notify) mOnValueChanged.Invoke(mValue);
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero. A backwards one works: from 10 to 0, the value 4 gives -6
  // / -10 = 0.6.
  if (std::fabs(mMax - mMin) < 1e-6f) return 0;
  return std::clamp((mValue - mMin) / (mMax - mMin), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float f) { SetValue(mMin + (mMax - mMin) * std::clamp(f, 0.0f, 1.0f)); }

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  int ax = axis();
  auto setAxis = [ax](RectTransform& rt, float lo, float hi) {
    Vec2 mn = rt.anchorMin(), mx = rt.anchorMax();
    (ax == 0 ? mn.x : mn.y) = lo;
    (ax == 0 ? mx.x : mx.y) = hi;
    if (mn != rt.anchorMin()) rt.SetAnchorMin(mn);
    if (mx != rt.anchorMax()) rt.SetAnchorMax(mx);
  };
  if (Node* f = fillRect()) {
    if (reversed()) setAxis(f->rectTransform(), 1 - n, 1);
    else setAxis(f->rectTransform(), 0, n);
  }
  if (Node* h = handleRect()) {
    float at = reversed() ? 1 - n : n;
    // Both anchors share one point, so the handle is placed without being stretched: 0.3 reversed
    // puts it at 0.7, where the fill from 0.7 to 1 begins.
    setAxis(h->rectTransform(), at, at);
  }
}

void Slider::OnEnabled() {
  Selectable::OnEnabled();
  UpdateVisuals();
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (!IsInteractable()) return;
  mOffset = {};
  Node* h = handleRect();
  if (h) {
    Vec2 local = EventSystem::ScreenToLocal(*h, e.position);
    Rect r = h->rectTransform().rect();
    if (r.Contains(local)) {
      // Grabbed the handle: keep the grip, do not jump.
      mOffset = local - r.center();
      return;
    }
  }
  UpdateDrag(e.position);
}

void Slider::OnBeginDrag(PointerEventData& e) {
  if (IsInteractable()) UpdateDrag(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) UpdateDrag(e.position);
}

void Slider::UpdateDrag(Vec2 screen) {
  Node* h = handleRect();
  Node* f = fillRect();
  // The handle's parent is the track; the fill's parent stands in when there is no handle or it
  // has no parent.
  Node* area = h && h->parent() ? h->parent() : f ? f->parent() : nullptr;
  if (!area) return;
  Rect r = area->rectTransform().rect();
  float len = axis() == 0 ? r.width : r.height;
  if (len <= 0) return;
  Vec2 local = EventSystem::ScreenToLocal(*area, screen) - r.min() - mOffset;
  // On a 200 long track, a pointer 60 from the start with a grip of 10 gives 50 / 200 = 0.25. In a
  // range of 0 to 8 that is 2, or 6 when reversed.
  float t = std::clamp((axis() == 0 ? local.x : local.y) / len, 0.0f, 1.0f);
  SetNormalizedValue(reversed() ? 1 - t : t);
}

}  // namespace engine
