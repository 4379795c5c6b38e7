/*
 * Builds a scroll bar whose handle rectangle is this element's own node, while the handle that is
 * drawn sits two levels below it, inside the sliding area.
 */
#include "app/ui/scrollbar_element.h"

#include "app/ui/default.h"

namespace app {

ScrollbarElement::ScrollbarElement(const std::string& id) : RootElement(id) {
  scrollbar = AddComponent<engine::Scrollbar>();
  scrollbar->SetHandleRect(gameObject.get());
  slidingArea = std::make_shared<RootElement>("Sliding Area");
  slidingArea->SetParent(*this);
  handle = std::make_shared<RadiusImageElement>("Handle");
  handle->SetColor({1, 1, 1, 1});
  handle->SetRadius(4.0f * ElementDefault::scale);
  // The pivot is the middle of the right edge, so a wider handle grows to the left.
  handle->SetPivot({1, 0.5f});
  handle->SetSize({8.0f * ElementDefault::scale, 44.0f * ElementDefault::scale});
  handle->SetParent(*slidingArea);
  scrollbar->SetTargetGraphic(handle->image);
}

}  // namespace app
