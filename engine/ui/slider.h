#pragma once
// A slider: a value between minValue and maxValue shown by a fill rectangle stretched from
// the start to the value and a handle placed at it. Pressing the track jumps to the point;
// dragging follows the finger.
#include <memory>

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Slider : public Selectable, public BeginDragHandler, public DragHandler, public EndDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Node* fillRect() const;
  void SetFillRect(Node* n);
  Node* handleRect() const;
  void SetHandleRect(Node* n);
  Direction direction() const { return mDirection; }
  void SetDirection(Direction d);

  float minValue() const { return mMin; }
  float maxValue() const { return mMax; }
  void SetMinValue(float v);
  void SetMaxValue(float v);
  bool wholeNumbers() const { return mWhole; }
  void SetWholeNumbers(bool w);

  float value() const { return mValue; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float f);
  UIEvent<float>& onValueChanged() { return mOnValueChanged; }

  void OnPointerDown(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData&) override {}
  void OnEnabled() override;

 private:
  int axis() const { return mDirection == Direction::LeftToRight || mDirection == Direction::RightToLeft ? 0 : 1; }
  bool reversed() const { return mDirection == Direction::RightToLeft || mDirection == Direction::TopToBottom; }
  float Clamp(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  void UpdateDrag(Vec2 screen);

  std::weak_ptr<Node> mFill, mHandle;
  Direction mDirection = Direction::LeftToRight;
  float mMin = 0, mMax = 1, mValue = 0;
  bool mWhole = false;
  Vec2 mOffset;
  UIEvent<float> mOnValueChanged;
};

}  // namespace engine
