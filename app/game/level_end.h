#pragma once
// What the level-end windows share: the full-screen picture behind them, the dimmed column of
// their content, the texts in their style and the answer to a video that was not watched.
#include <memory>
#include <string>

#include "app/frame/window_element.h"
#include "app/ui/layout_element.h"
#include "app/ui/text_element.h"

namespace app::levelend {

constexpr engine::Color kGold = engine::Color::FromRgb255(248, 215, 85);
constexpr engine::Color kRed = engine::Color::FromRgb255(255, 118, 80);

// The background picture, the dimming and the vertical column; returns the column.
std::shared_ptr<LayoutElement> BuildFrame(WindowElement& window);
// A bold centred line the width of the canvas.
std::shared_ptr<TextElement> Line(const std::string& id, const std::string& text, float height, int fontSize,
                                  engine::Color color);
// An empty element that only takes room in a layout.
std::shared_ptr<RootElement> Margin(engine::Vec2 size);
void NoAdToast();

}  // namespace app::levelend
