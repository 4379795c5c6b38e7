#pragma once
// A scrolled area: the content node is dragged inside the viewport (by default this node),
// keeps moving after the finger lifts (inertia), and is either free, pulled back by a
// spring when it is past its ends (elastic) or stopped at them (clamped). Scroll bars follow
// the content and move it when dragged; the mouse wheel scrolls on a desktop.
//
// Positions are the content's anchored position, in the viewport's canvas units.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/rect_transform.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Scrollbar;

class ScrollRect : public Component,
                   public PointerDownHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
 public:
  bool takesPartInLayout() const override { return true; }  // culls its rows
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
  enum class ScrollbarVisibility { Permanent, AutoHide };
  // Canvas units one wheel step moves the content (times scrollSensitivity).
  static constexpr float kWheelStep = 120;

  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;        // seconds the spring takes to bring the content back
  bool inertia = true;
  float decelerationRate = 0.135f;  // fraction of the speed kept after one second
  float scrollSensitivity = 1;
  ScrollbarVisibility horizontalScrollbarVisibility = ScrollbarVisibility::AutoHide;
  ScrollbarVisibility verticalScrollbarVisibility = ScrollbarVisibility::AutoHide;

  Node* content() const;
  void SetContent(Node* n);
  // The clipping area; this node when none is set.
  Node* viewport() const;
  void SetViewport(Node* n);
  Scrollbar* horizontalScrollbar() const;
  void SetHorizontalScrollbar(Scrollbar* s);
  Scrollbar* verticalScrollbar() const;
  void SetVerticalScrollbar(Scrollbar* s);

  Vec2 velocity() const { return mVelocity; }
  void SetVelocity(Vec2 v) { mVelocity = v; }
  bool dragging() const { return mDragging; }

  // 0 = scrolled to the start on that axis (left, bottom), 1 = to the end (right, top); a
  // content smaller than the viewport reads 1 when the viewport's edge is past the
  // content's, else 0. Values outside 0..1 mean the content is pulled past an end.
  Vec2 normalizedPosition();
  float horizontalNormalizedPosition();
  float verticalNormalizedPosition();
  void SetNormalizedPosition(Vec2 p);
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }
  void StopMovement() { mVelocity = {}; }

  // The content moved (with the normalized position).
  UIEvent<Vec2>& onValueChanged() { return mOnValueChanged; }

  // The content's and viewport's rectangles in the viewport's frame, as last computed.
  Rect viewBounds() const { return mViewBounds; }
  Rect contentBounds() const { return mContentBounds; }

  // Rows of a clipping viewport that lie wholly outside it are culled by the layout pass
  // (neither laid out nor drawn); this brings every row of `content` back.
  static void UncullRows(Node& content);

  void OnPointerDown(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

  void OnEnabled() override;
  void OnDisabled() override;
  void OnUpdate() override;

 protected:
  void UpdateBounds();
  void SetNormalizedPosition(float value, int axis);

 private:
  Vec2 CalculateOffset(Vec2 delta) const;
  void SetContentAnchoredPosition(Vec2 p);
  void UpdateScrollbars(Vec2 offset);
  void UpdateScrollbarVisibility();
  void HookScrollbar(Scrollbar* s, int axis);
  bool AxisNeedsScrolling(int axis) const;

  std::weak_ptr<Node> mContent, mViewport, mHBar, mVBar;
  Vec2 mVelocity;
  bool mDragging = false, mScrolling = false;
  Vec2 mPointerStartLocal, mContentStart;
  Rect mViewBounds, mContentBounds;
  Rect mPrevViewBounds, mPrevContentBounds;
  Vec2 mPrevPosition;
  bool mHasPrev = false;
  UIEvent<Vec2> mOnValueChanged;
};

}  // namespace engine
