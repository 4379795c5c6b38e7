#pragma once
// Small building blocks the prize scenes share: spacers in layouts, labels in the style the
// prize screens use, and anchored positions (measured from an element's anchor point).
#include <memory>
#include <optional>
#include <string>

#include "app/ui/image_element.h"
#include "app/ui/root_element.h"
#include "app/ui/text_element.h"

namespace app::prizeui {

// An empty element of a fixed size, to space a layout.
std::shared_ptr<RootElement> Spacer(const std::string& id, engine::Vec2 size);
// A bold label of a fixed size (an axis may be TextElement::kFitToText).
std::shared_ptr<TextElement> Label(const std::string& id, const std::string& text, int fontSize,
                                   engine::TextAnchor alignment, engine::Vec2 size,
                                   engine::Color color = engine::Color(1, 1, 1));
// Anchor, pivot and the position measured from the anchor point.
void Place(RootElement& e, engine::Vec2 anchor, engine::Vec2 pivot, engine::Vec2 anchoredPosition);
// Fills an image from a picture URL through the picture cache: when the picture arrives the
// image shows all of it and takes `size`. Anything but an http(s) URL leaves it without sprite.
void FillFromUrl(ImageElement& image, const std::optional<std::string>& url, engine::Vec2 size);
// "#RRGGBB" as a colour.
engine::Color Hex(const std::string& rgb);

}  // namespace app::prizeui
