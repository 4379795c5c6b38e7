#pragma once
// The promoted app's picture on a rounded panel; a tap anywhere on it opens the app's page.
#include <memory>

#include "app/frame/window_element.h"
#include "app/ui/button_element.h"
#include "app/ui/radius_image_element.h"

namespace app {

class PromoWindow : public WindowElement {
 public:
  static constexpr const char* kId = "PromoWindow";
  static constexpr engine::Vec2 kSize{720, 1280};
  PromoWindow();

  std::shared_ptr<RadiusImageElement> bulletin;
  std::shared_ptr<ButtonElement> tap;
  std::shared_ptr<ButtonElement> close;

  void GoTap();
  void CloseTap();
};

}  // namespace app
