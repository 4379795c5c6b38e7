#pragma once
// The system window shown while the network is down: a panel with a message and a turning
// activity picture, no buttons. The scene frame opens and closes it.
#include <memory>

#include "app/frame/window_element.h"
#include "app/ui/image_element.h"
#include "app/ui/radius_image_element.h"
#include "app/ui/text_element.h"

namespace app {

class NetErrorWindow : public WindowElement {
 public:
  static constexpr const char* kId = "Network Error";
  // The window is up (set and cleared by the network-status callback).
  static inline bool NetErrorShow = false;

  NetErrorWindow();

  std::shared_ptr<RadiusImageElement> bulletin;
  std::shared_ptr<TextElement> desc;
  std::shared_ptr<ImageElement> activity;

  bool IsSystemWindow() const override { return true; }
  // Stays until the network is back.
  void BackTap() override {}
};

}  // namespace app
