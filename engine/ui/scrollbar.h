#pragma once
// A scroll bar: a handle rectangle that takes `size` of its parent's length and sits at
// `value` (0..1) along it. Dragging the handle changes the value; scroll rects set both.
#include <memory>

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Scrollbar : public Selectable, public BeginDragHandler, public DragHandler, public EndDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Node* handleRect() const;
  void SetHandleRect(Node* n);
  Direction direction() const { return mDirection; }
  void SetDirection(Direction d);
  int axis() const { return mDirection == Direction::LeftToRight || mDirection == Direction::RightToLeft ? 0 : 1; }
  bool reversed() const { return mDirection == Direction::RightToLeft || mDirection == Direction::TopToBottom; }

  float value() const;  // stepped when numberOfSteps > 1
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float size() const { return mSize; }
  void SetSize(float s);
  int numberOfSteps() const { return mSteps; }
  void SetNumberOfSteps(int n);
  UIEvent<float>& onValueChanged() { return mOnValueChanged; }

  void OnPointerDown(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnEnabled() override;

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  void UpdateDrag(Vec2 screen);

  std::weak_ptr<Node> mHandle;
  Direction mDirection = Direction::LeftToRight;
  float mValue = 0, mSize = 0.2f;
  int mSteps = 0;
  Vec2 mOffset;
  bool mDragging = false;
  UIEvent<float> mOnValueChanged;
};

}  // namespace engine
