#pragma once
// A scroll bar with a rounded handle. The element's own rectangle is the bar's moving part
// (the bar sets its anchors along the scroll view); the visible "Handle" rides in it.
#include <memory>

#include "app/ui/radius_image_element.h"
#include "app/ui/root_element.h"

namespace app {

class ScrollbarElement : public RootElement {
 public:
  explicit ScrollbarElement(const std::string& id);
  engine::Scrollbar* scrollbar = nullptr;
  std::shared_ptr<RootElement> slidingArea;
  std::shared_ptr<RadiusImageElement> handle;
  void SetDirection(engine::Scrollbar::Direction d) { scrollbar->SetDirection(d); }
};

}  // namespace app
