#pragma once
// The two offer walls of the ad host, each behind its own tile.
#include <memory>

#include "app/frame/window_element.h"
#include "app/ui/button_element.h"
#include "app/ui/image_element.h"
#include "app/ui/layout_element.h"
#include "app/ui/text_element.h"

namespace app {

class OfferwallWindow : public WindowElement {
 public:
  static constexpr const char* kId = "Offerwall Window";
  OfferwallWindow();

  std::shared_ptr<ImageElement> bulletin;
  std::shared_ptr<TextElement> title;
  std::shared_ptr<ButtonElement> close;
  std::shared_ptr<LayoutElement> buttons;
  std::shared_ptr<ButtonElement> tapjoy;
  std::shared_ptr<ButtonElement> ironSource;

  void TapjoyTap();
  void IronSourceTap();
};

}  // namespace app
