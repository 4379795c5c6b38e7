#pragma once
// Small building blocks the shop's screens share: bold labels and elements stretched over a
// band of their parent.
#include <memory>
#include <optional>
#include <string>

#include "app/ui/text_element.h"

namespace app::shopui {

// A bold label in one colour.
std::shared_ptr<TextElement> Label(const std::string& id, const std::string& text, int fontSize,
                                   engine::TextAnchor alignment, engine::Color color);
// Anchors `e` from `min` to `max` of its parent with no insets.
void Band(RootElement& e, engine::Vec2 min, engine::Vec2 max);
// Anchor, pivot and the position measured from the anchor point.
void Place(RootElement& e, engine::Vec2 anchor, engine::Vec2 pivot, engine::Vec2 position);
// A card's face value as the shop writes it: symbol then amount, no space ("$10").
std::string Money(const std::optional<std::string>& symbol, int32_t count);

}  // namespace app::shopui
