/*
 * Supplies the pieces from which the level-end windows are assembled. BuildFrame fills the window
 * and hands back the column; Line and Margin make loose elements that the caller must parent to
 * it, in the order they should appear.
 */
#include "app/game/level_end.h"

#include "app/frame/toast.h"
#include "app/ui/default.h"
#include "app/ui/image_element.h"

namespace app::levelend {

std::shared_ptr<LayoutElement> BuildFrame(WindowElement& window) {
  auto bg = std::make_shared<ImageElement>("Bg", "Textures/main_bg");
  bg->SetAnchor({0, 0}, {1, 1});
  bg->SetEdgeInsets(0, 0, 0, 0);
  bg->SetContentMode(ContentModeBehaviour::ContentMode::AspectFill);
  bg->SetParent(*window.bg);

  // The dimming is parented to content before the column, so that it lies under the texts and not
  // over them.
  auto dim = std::make_shared<ImageElement>("ImageElement");
  dim->SetAnchor({0, 0}, {1, 1});
  dim->SetEdgeInsets(0, 0, 0, 0);
  dim->SetColor({0, 0, 0, 0.6f});
  dim->SetParent(*window.content);

  auto layout = std::make_shared<LayoutElement>("Layout", LayoutElement::Layout::Vertical);
  layout->SetAnchor({0, 0}, {1, 1});
  layout->SetEdgeInsets(0, 0, 0, 0);
  // The spacing applies on both sides of a Margin as well: one of height 110 between two lines
  // parts them by 36 + 110 + 36 = 182.
  layout->verticalLayout->spacing = 36;
  layout->verticalLayout->childAlignment = engine::TextAnchor::MiddleCenter;
  layout->SetParent(*window.content);
  return layout;
}

std::shared_ptr<TextElement> Line(const std::string& id, const std::string& text, float height, int fontSize,
                                  engine::Color color) {
  auto t = std::make_shared<TextElement>(id);
  t->SetSize({Default::referenceResolution.x, height});
  t->SetFontSize(fontSize);
  t->SetFontStyle(engine::FontStyle::Bold);
  t->SetAlignment(engine::TextAnchor::MiddleCenter);
  t->SetColor(color);
  t->SetText(text);
  return t;
}

std::shared_ptr<RootElement> Margin(engine::Vec2 size) {
  auto m = std::make_shared<RootElement>("Margin");
  m->SetSize(size);
  return m;
}

void NoAdToast() { Toast::ShowToast("No more ads now!", 2); }

}  // namespace app::levelend
