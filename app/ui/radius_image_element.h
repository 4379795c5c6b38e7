#pragma once
// An ImageElement drawn by a RadiusImage: a white rectangle with radius 0 until configured.
#include "app/ui/image_element.h"
#include "app/ui/radius_image.h"
#include "app/ui/text_element.h"

namespace app {

class RadiusImageElement : public ImageElement {
 public:
  explicit RadiusImageElement(const std::string& id);
  RadiusImage* radiusImage() const { return static_cast<RadiusImage*>(image); }
  void SetRadius(float r);
  void SetTriangleNum(int num);
  void SetRectCorner(int32_t rectCorner);
};

// A rounded tile showing one digit (the draw-time countdown).
class DigitElement : public RadiusImageElement {
 public:
  explicit DigitElement(int index);
  std::shared_ptr<TextElement> digit;
  void SetDigit(int _digit);
};

}  // namespace app
