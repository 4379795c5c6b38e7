#pragma once
// A tappable control: reports a click when a press that started on it is released on it,
// while it is interactable, enabled and on an active node.
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Button : public Selectable, public PointerClickHandler {
 public:
  UIEvent<>& onClick() { return mOnClick; }
  void OnPointerClick(PointerEventData& e) override;
  // What a click does, without the pointer (keyboard submit, scripted runs).
  void Press();

 private:
  UIEvent<> mOnClick;
};

}  // namespace engine
