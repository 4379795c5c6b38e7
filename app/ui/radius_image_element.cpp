/*
 * Swaps the plain image of an ImageElement for a RadiusImage and passes shape settings on to it;
 * the digit tile adds a stretched, centred text child.
 */
#include "app/ui/radius_image_element.h"

namespace app {

RadiusImageElement::RadiusImageElement(const std::string& id) : ImageElement(id) {
  gameObject->DestroyComponent(image);
  // radiusImage() casts this pointer unchecked, so it must hold a RadiusImage before any setter
  // runs.
  image = AddComponent<RadiusImage>();
}

void RadiusImageElement::SetRadius(float r) {
  // Radius is a plain field, so the mesh has to be marked dirty here.
  radiusImage()->Radius = r;
  image->SetVerticesDirty();
}

void RadiusImageElement::SetTriangleNum(int num) {
  radiusImage()->TriangleNum = num;
  image->SetVerticesDirty();
}

void RadiusImageElement::SetRectCorner(int32_t rectCorner) { radiusImage()->SetRectCorner(rectCorner); }

DigitElement::DigitElement(int index) : RadiusImageElement("Digit_" + std::to_string(index)) {
  digit = std::make_shared<TextElement>("Text");
  digit->SetAnchor({0, 0}, {1, 1});
  digit->SetEdgeInsets(0, 0, 0, 0);
  digit->SetAlignment(engine::TextAnchor::MiddleCenter);
  digit->SetFontSize(90);
  digit->SetFontStyle(engine::FontStyle::Bold);
  digit->SetText("0");
  digit->SetParent(*this);
}

void DigitElement::SetDigit(int _digit) { digit->SetText(std::to_string(_digit)); }

}  // namespace app
