#include "engine/ui/button.h"

namespace engine {

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
  if (!IsInteractable()) return;
  mOnClick.Invoke();
}

}  // namespace engine
