/*
 * Once per update the content is measured against the viewport, moved by spring or inertia, and
 * any change is passed to the scroll bars and listeners. Drag, wheel and scroll bar input move the
 * content between updates, leaving velocity and flags for the next one. The cached bounds, both in
 * the viewport's frame, link these steps: UpdateBounds must run before CalculateOffset or a size
 * comparison, and again after the content moves. Other nodes are held weakly and looked up on use,
 * so one that has gone reads as null.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/ui/scrollbar.h"

namespace engine {
namespace {

Node* Live(const std::weak_ptr<Node>& w) {
  // A destroyed node may still be held by someone's shared pointer, so expiry alone isn't enough.
  // The lock ends on return: use the raw pointer at once and don't store it.
  auto n = w.lock();
  return n && !n->destroyed() ? n.get() : nullptr;
}

float Get(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }
void Set(Vec2& v, int axis, float f) { (axis == 0 ? v.x : v.y) = f; }

// How far a rubber band gives for a pull of `over` beyond an end of a view `viewSize` long.
float RubberDelta(float over, float viewSize) {
  if (viewSize <= 0) return 0;
  float s = over < 0 ? -1.0f : 1.0f;
  // A pull of 100 in a view of 500 gives (1 - 1 / 1.11) * 500, about 49.5. The result grows ever
  // more slowly and stays below viewSize.
  return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * s;
}

// Critically damped spring towards target (the classic game-engine smooth damp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // The caller keeps velocity between frames, and dt must be above zero because it divides below.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2 / smoothTime;
  float x = omega * dt;
  // Polynomial approximation of exp(-x), the decay over this step.
  float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // A step that would pass the target lands on it instead, with zero velocity.
  if ((originalTo - current > 0) == (out > originalTo)) {
    out = originalTo;
    velocity = (out - originalTo) / dt;
  }
  return out;
}

bool Same(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

Node* ScrollRect::content() const { return Live(mContent); }
void ScrollRect::SetContent(Node* n) {
  // The old content's rows would otherwise stay culled after it leaves this scroll area.
  if (Node* old = content(); old && old != n) UncullRows(*old);
  mContent = n ? n->shared() : nullptr;
}

void ScrollRect::UncullRows(Node& content) {
  bool any = false;
  for (auto& row : content.children())
    if (row->culled()) {
      row->SetCulled(false);
      any = true;
    }
  if (any) Node::NoteLayoutChange();
}
Node* ScrollRect::viewport() const {
  Node* v = Live(mViewport);
  // Falling back to this node means callers never have to test for null.
  return v ? v : &node();
}
void ScrollRect::SetViewport(Node* n) { mViewport = n ? n->shared() : nullptr; }

Scrollbar* ScrollRect::horizontalScrollbar() const {
  Node* n = Live(mHBar);
  return n ? n->GetComponent<Scrollbar>() : nullptr;
}
Scrollbar* ScrollRect::verticalScrollbar() const {
  Node* n = Live(mVBar);
  return n ? n->GetComponent<Scrollbar>() : nullptr;
}
void ScrollRect::SetHorizontalScrollbar(Scrollbar* s) {
  mHBar = s ? s->node().shared() : nullptr;
  mHasPrev = false;  // the new bar learns the position at the next update
  HookScrollbar(s, 0);
}
void ScrollRect::SetVerticalScrollbar(Scrollbar* s) {
  mVBar = s ? s->node().shared() : nullptr;
  mHasPrev = false;
  HookScrollbar(s, 1);
}

void ScrollRect::HookScrollbar(Scrollbar* s, int axis) {
  if (!s) return;
  // The listener captures weak pointers, so it neither keeps the nodes alive nor touches one that
  // is gone. It isn't removed when the bar is replaced, which is why it checks the attachment.
  std::weak_ptr<Node> self = node().shared();
  std::weak_ptr<Node> bar = s->node().shared();
  s->onValueChanged().AddListener([self, bar, axis](float v) {
    Node* n = Live(self);
    ScrollRect* sr = n ? n->GetComponent<ScrollRect>() : nullptr;
    if (!sr) return;
    // Only the bar currently attached to that axis moves the content.
    Node* attached = Live(axis == 0 ? sr->mHBar : sr->mVBar);
    if (!attached || attached != Live(bar)) return;
    sr->SetNormalizedPosition(v, axis);
  });
}

void ScrollRect::UpdateBounds() {
  Node* vp = viewport();
  mViewBounds = vp->rectTransform().rect();
  Node* c = content();
  if (!c) {
    mContentBounds = {};
    return;
  }
  // The content's rectangle seen from the viewport.
  Mat4 m = vp->WorldMatrix().Inverse() * c->WorldMatrix();
  Rect r = c->rectTransform().rect();
  Vec2 corners[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}};
  float inf = std::numeric_limits<float>::infinity();
  Vec2 mn{inf, inf}, mx{-inf, -inf};
  // All four corners are needed because rotation or negative scale can make any of them the
  // extreme one.
  for (Vec2 p : corners) {
    Vec3 q = m.TransformPoint({p.x, p.y, 0});
    mn = {std::min(mn.x, q.x), std::min(mn.y, q.y)};
    mx = {std::max(mx.x, q.x), std::max(mx.y, q.y)};
  }
  Vec2 size = mx - mn;
  Vec2 center = (mn + mx) * 0.5f;
  // Content smaller than the view counts as view-sized, around its pivot, so it rests at
  // the start edge its pivot names.
  Vec2 pivot = c->rectTransform().pivot();
  for (int axis = 0; axis < 2; ++axis) {
    float excess = Get(mViewBounds.size(), axis) - Get(size, axis);
    if (excess > 0) {
      // View 0..500, content 400..500, pivot 1: excess is 400, the centre moves from 450 to 250
      // and the bounds become 0..500, with the top edge kept.
      Set(center, axis, Get(center, axis) - excess * (Get(pivot, axis) - 0.5f));
      Set(size, axis, Get(mViewBounds.size(), axis));
    }
  }
  mContentBounds = {center.x - size.x / 2, center.y - size.y / 2, size.x, size.y};
}

// Returns the correction that brings the content, once moved by delta, back within its ends; zero
// if none is needed. With view 0..500 and content 0..800, a delta of x = 30 gives -30, and -320
// gives 20.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
  Vec2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  Vec2 mn = mContentBounds.min() + delta, mx = mContentBounds.max() + delta;
  if (horizontal) {
    float maxOffset = mViewBounds.max().x - mx.x;
    float minOffset = mViewBounds.min().x - mn.x;
    if (minOffset < -0.001f) offset.x = minOffset;
    else if (maxOffset > 0.001f) offset.x = maxOffset;
  }
  if (vertical) {
    float maxOffset = mViewBounds.max().y - mx.y;
    float minOffset = mViewBounds.min().y - mn.y;
    if (maxOffset > 0.001f) offset.y = maxOffset;
    else if (minOffset < -0.001f) offset.y = minOffset;
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vec2 p) {
  Node* c = content();
  if (!c) return;
  Vec2 cur = c->rectTransform().anchoredPosition();
  // An axis that is switched off keeps its current position, whatever the caller computed.
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  if (p == cur) return;
  c->rectTransform().SetAnchoredPosition(p);
  UpdateBounds();
}

void ScrollRect::OnPointerDown(PointerEventData&) {
  // A finger on the list stops it.
  mVelocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  Node* c = content();
  if (!c || !isActiveAndEnabled()) return;
  UpdateBounds();
  // From where the finger went down: the content stays under the finger, the drag
  // threshold is not lost.
  mPointerStartLocal = EventSystem::ScreenToLocal(*viewport(), e.pressPosition);
  mContentStart = c->rectTransform().anchoredPosition();
  mDragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  Node* c = content();
  if (!mDragging || !c || !isActiveAndEnabled()) return;
  Vec2 local = EventSystem::ScreenToLocal(*viewport(), e.position);
  UpdateBounds();
  // Measured from the start of the drag rather than the last event, so after pulling past an end
  // the finger must come back the same distance before the content follows normally.
  Vec2 position = mContentStart + (local - mPointerStartLocal);
  // The cached bounds describe the current position, so the delta is taken from there.
  Vec2 offset = CalculateOffset(position - c->rectTransform().anchoredPosition());
  position += offset;
  if (movementType == MovementType::Elastic) {
    // The line above put the content at its end; this lets it out again by the damped amount. A
    // pull of 100 in a view of 500 has offset -100 and shows about 49.5.
    if (offset.x != 0) position.x -= RubberDelta(offset.x, mViewBounds.width);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, mViewBounds.height);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { mDragging = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
  Node* c = content();
  if (!c || !isActiveAndEnabled()) return;
  UpdateBounds();
  // Wheel away from the user shows what is above (or, on a horizontal list, to the left).
  Vec2 delta;
  // The vertical axis takes the wheel when both are enabled.
  if (vertical) delta.y = -e.wheel * kWheelStep * scrollSensitivity;
  else if (horizontal) delta.x = e.wheel * kWheelStep * scrollSensitivity;
  Vec2 position = c->rectTransform().anchoredPosition() + delta;
  // The wheel never pulls the content past its ends, whatever the movement type.
  if (movementType != MovementType::Unrestricted) position += CalculateOffset(position - c->rectTransform().anchoredPosition());
  mVelocity = {};
  // Stays set until the end of the next update, where it makes the spring three times slower.
  mScrolling = true;
  SetContentAnchoredPosition(position);
}

bool ScrollRect::AxisNeedsScrolling(int axis) const {
  // UpdateBounds widens small content to the view's size, so the two are often equal; the margin
  // keeps rounding from showing a bar.
  return Get(mContentBounds.size(), axis) > Get(mViewBounds.size(), axis) + 0.01f;
}

float ScrollRect::horizontalNormalizedPosition() {
  UpdateBounds();
  // Also keeps the division below away from zero.
  if (mContentBounds.width <= mViewBounds.width + 0.0001f) return mViewBounds.x > mContentBounds.x ? 1.0f : 0.0f;
  // View 0..500 with content -75..725 gives 75 / 300 = 0.25.
  return (mViewBounds.x - mContentBounds.x) / (mContentBounds.width - mViewBounds.width);
}

float ScrollRect::verticalNormalizedPosition() {
  UpdateBounds();
  if (mContentBounds.height <= mViewBounds.height + 0.0001f) return mViewBounds.y > mContentBounds.y ? 1.0f : 0.0f;
  return (mViewBounds.y - mContentBounds.y) / (mContentBounds.height - mViewBounds.height);
}

Vec2 ScrollRect::normalizedPosition() { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }

void ScrollRect::SetNormalizedPosition(Vec2 p) {
  // The second call reads the anchored position afresh, so it keeps what the first one set.
  SetNormalizedPosition(p.x, 0);
  SetNormalizedPosition(p.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
  Node* c = content();
  if (!c) return;
  UpdateBounds();
  float hidden = Get(mContentBounds.size(), axis) - Get(mViewBounds.size(), axis);
  // The inverse of the getters: 0.25 with 300 hidden puts the content's lower edge 75 before the
  // view's. The shift from the present edge is then added to the anchored position.
  float targetMin = Get(mViewBounds.min(), axis) - value * hidden;
  Vec2 pos = c->rectTransform().anchoredPosition();
  float moved = Get(pos, axis) + targetMin - Get(mContentBounds.min(), axis);
  // Tiny differences are ignored, so rounding between bar and content doesn't cancel the velocity.
  // Listeners hear of a real move at the next update.
  if (std::fabs(Get(pos, axis) - moved) > 0.01f) {
    Set(pos, axis, moved);
    c->rectTransform().SetAnchoredPosition(pos);
    Set(mVelocity, axis, 0);
    UpdateBounds();
  }
}

void ScrollRect::UpdateScrollbars(Vec2 offset) {
  if (Scrollbar* h = horizontalScrollbar()) {
    // A view of 500 on content of 800 gives 0.625; pulled 50 past an end it gives 450 / 800 =
    // 0.5625, so the handle shrinks.
    h->SetSize(mContentBounds.width > 0
                   ? std::clamp((mViewBounds.width - std::fabs(offset.x)) / mContentBounds.width, 0.0f, 1.0f)
                   : 1.0f);
    // Set without notifying, or the bar's listener would move the content in return.
    h->SetValueWithoutNotify(horizontalNormalizedPosition());
  }
  if (Scrollbar* v = verticalScrollbar()) {
    v->SetSize(mContentBounds.height > 0
                   ? std::clamp((mViewBounds.height - std::fabs(offset.y)) / mContentBounds.height, 0.0f, 1.0f)
                   : 1.0f);
    v->SetValueWithoutNotify(verticalNormalizedPosition());
  }
}

void ScrollRect::UpdateScrollbarVisibility() {
  auto apply = [&](Scrollbar* bar, ScrollbarVisibility vis, bool axisOn, int axis) {
    if (!bar) return;
    // A permanent bar follows the axis switch, while an auto-hiding one looks only at the sizes.
    bool show = vis == ScrollbarVisibility::Permanent ? axisOn : AxisNeedsScrolling(axis);
    if (bar->node().activeSelf() != show) bar->node().SetActive(show);
  };
  apply(horizontalScrollbar(), horizontalScrollbarVisibility, horizontal, 0);
  apply(verticalScrollbar(), verticalScrollbarVisibility, vertical, 1);
}

void ScrollRect::OnEnabled() {
  // The first update then refreshes the bars without raising onValueChanged.
  mHasPrev = false;
  UpdateBounds();
  UpdateScrollbarVisibility();
}

void ScrollRect::OnDisabled() {
  if (Node* c = content()) UncullRows(*c);
  mDragging = mScrolling = false;
  mVelocity = {};
}

void ScrollRect::OnUpdate() {
  Node* c = content();
  if (!c) return;
  UpdateBounds();
  float dt = static_cast<float>(Engine::Get().frameLoop().deltaTime());
  // A zero delta asks how far the content is out of range right now.
  Vec2 offset = CalculateOffset({});
  // Both the spring and the finger speed divide by dt. A frame without time skips them but still
  // refreshes the bars.
  if (dt > 0) {
    if (!mDragging && (offset != Vec2{} || mVelocity != Vec2{})) {
      Vec2 position = c->rectTransform().anchoredPosition();
      for (int axis = 0; axis < 2; ++axis) {
        float v = Get(mVelocity, axis);
        if (movementType == MovementType::Elastic && Get(offset, axis) != 0) {
          float smooth = elasticity * (mScrolling ? 3.0f : 1.0f);
          float cur = Get(position, axis);
          // v goes in as the current speed and comes back updated, so a fling past the end runs
          // smoothly into the spring.
          Set(position, axis, SmoothDamp(cur, cur + Get(offset, axis), v, smooth, dt));
          if (std::fabs(v) < 1) v = 0;
        } else if (inertia) {
          // The power makes the decay independent of frame rate: two steps of half a second at
          // 0.135 keep about 0.367 each, together 0.135.
          v *= std::pow(decelerationRate, dt);
          // Under one unit per second counts as stopped; otherwise the decay would go on for a
          // long time.
          if (std::fabs(v) < 1) v = 0;
          Set(position, axis, Get(position, axis) + v * dt);
        } else {
          v = 0;
        }
        Set(mVelocity, axis, v);
      }
      if (movementType == MovementType::Clamped)
        position += CalculateOffset(position - c->rectTransform().anchoredPosition());
      SetContentAnchoredPosition(position);
    }
    if (mDragging && inertia) {
      // The finger's speed, smoothed over a few frames, is what the content keeps on release.
      Vec2 now = (c->rectTransform().anchoredPosition() - mPrevPosition) / dt;
      // At 60 frames per second about a sixth of the new speed is blended in; from a dt of 0.1 up
      // it replaces the old one.
      float t = std::min(1.0f, dt * 10);
      mVelocity = mVelocity + (now - mVelocity) * t;
    }
  }
  // Taken before listeners run, so if one of them moves the content, the next update sees a
  // change.
  Vec2 pos = c->rectTransform().anchoredPosition();
  if (!mHasPrev || !Same(mViewBounds, mPrevViewBounds) || !Same(mContentBounds, mPrevContentBounds) ||
      pos != mPrevPosition) {
    UpdateScrollbars(offset);
    if (mHasPrev) mOnValueChanged.Invoke(normalizedPosition());
    mPrevViewBounds = mViewBounds;
    mPrevContentBounds = mContentBounds;
    mPrevPosition = pos;
    mHasPrev = true;
  }
  UpdateScrollbarVisibility();
  mScrolling = false;
}

}  // namespace engine
