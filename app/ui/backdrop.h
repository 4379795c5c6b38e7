#pragma once
// The full-screen picture behind a scene's content: it covers the canvas whatever the screen's
// shape (cropping rather than leaving bands) and never takes a tap.
#include <memory>
#include <string>

#include "app/ui/image_element.h"

namespace app {

inline std::shared_ptr<ImageElement> AddBackdrop(RootElement& canvas, const std::string& sprite) {
  auto bg = std::make_shared<ImageElement>("Bg", sprite);
  bg->SetAnchor({0, 0}, {1, 1});
  bg->SetEdgeInsets(0, 0, 0, 0);
  bg->SetContentMode(ContentModeBehaviour::ContentMode::AspectFill);
  bg->SetRaycastTarget(false);
  bg->SetParent(canvas);
  return bg;
}

}  // namespace app
