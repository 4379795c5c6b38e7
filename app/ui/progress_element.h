#pragma once
// A background picture with a foreground picture revealed from the left by a fraction.
#include <memory>
#include <string>

#include "app/ui/image_element.h"

namespace app {

class ProgressElement : public ImageElement {
 public:
  ProgressElement(const std::string& id, const std::string& bg, const std::string& fg);

  std::shared_ptr<ImageElement> progressFg;
  engine::RectMask2D* rectMask = nullptr;
  // Clips the foreground to the background's visible pixels; the background stays drawn.
  engine::Mask* shapeMask = nullptr;

  // A fraction of the width from the left edge (not clamped: callers pass count / maximum).
  void SetProgress(float percent);
};

}  // namespace app
