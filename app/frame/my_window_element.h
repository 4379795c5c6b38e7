#pragma once
// The standard framed window: a rounded panel with a header title and a close button at
// its top-right corner, in a vertical layout filling the window's content.
#include <functional>
#include <memory>
#include <string>

#include "app/frame/window_element.h"
#include "app/ui/button_element.h"
#include "app/ui/image_element.h"
#include "app/ui/layout_element.h"
#include "app/ui/radius_image_element.h"
#include "app/ui/text_element.h"

namespace app {

class MyWindowElement : public WindowElement {
 public:
  MyWindowElement(const std::string& id, const std::string& titleText);

  std::shared_ptr<LayoutElement> layout;
  std::shared_ptr<RadiusImageElement> bulletin;  // each window sets its size
  std::shared_ptr<ImageElement> header;
  std::shared_ptr<TextElement> title;
  std::shared_ptr<ButtonElement> close;

  // The close button: pops this window.
  virtual void CloseTap();

 protected:
  // A button below the panel, in the window's layout, with a large bold label.
  std::shared_ptr<ButtonElement> AddLayoutButton(const std::string& id, const std::string& spriteName,
                                                 const std::string& label, std::function<void()> tap);
};

}  // namespace app
