/*
 * Builds and positions the plain pieces of the shop's screens. Label makes an element with no
 * parent yet, so the caller attaches it, while Band and Place change an element that already
 * exists.
 */
#include "app/shop/shop_ui.h"

namespace app::shopui {

std::shared_ptr<TextElement> Label(const std::string& id, const std::string& text, int fontSize,
                                   engine::TextAnchor alignment, engine::Color color) {
  auto t = std::make_shared<TextElement>(id);
  t->SetFontSize(fontSize);
  t->SetFontStyle(engine::FontStyle::Bold);
  t->SetAlignment(alignment);
  t->SetColor(color);
  t->SetText(text);
  return t;
}

void Band(RootElement& e, engine::Vec2 min, engine::Vec2 max) {
  e.SetAnchor(min, max);
  e.SetEdgeInsets(0, 0, 0, 0);
}

void Place(RootElement& e, engine::Vec2 anchor, engine::Vec2 pivot, engine::Vec2 position) {
  e.SetAnchor(anchor);
  e.SetPivot(pivot);
  e.rectTransform().SetAnchoredPosition(position);
}

// A missing symbol leaves the bare number, so no symbol and 10 give "10". Digits are not grouped:
// "$" and 1000 give "$1000".
std::string Money(const std::optional<std::string>& symbol, int32_t count) {
  return symbol.value_or("") + std::to_string(count);
}

}  // namespace app::shopui
