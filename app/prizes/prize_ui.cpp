#include "app/prizes/prize_ui.h"

#include "app/net/web_image.h"

namespace app::prizeui {

std::shared_ptr<RootElement> Spacer(const std::string& id, engine::Vec2 size) {
  auto e = std::make_shared<RootElement>(id);
  e->SetSize(size);
  return e;
}

std::shared_ptr<TextElement> Label(const std::string& id, const std::string& text, int fontSize,
                                   engine::TextAnchor alignment, engine::Vec2 size, engine::Color color) {
  auto t = std::make_shared<TextElement>(id);
  t->SetFontSize(fontSize);
  t->SetFontStyle(engine::FontStyle::Bold);
  t->SetAlignment(alignment);
  t->SetColor(color);
  t->SetText(text);
  if (size.x == TextElement::kFitToText || size.y == TextElement::kFitToText) t->SetFitSize(size);
  else t->SetSize(size);
  return t;
}

void Place(RootElement& e, engine::Vec2 anchor, engine::Vec2 pivot, engine::Vec2 anchoredPosition) {
  e.SetAnchor(anchor);
  e.SetPivot(pivot);
  e.rectTransform().SetAnchoredPosition(anchoredPosition);
}

void FillFromUrl(ImageElement& image, const std::optional<std::string>& url, engine::Vec2 size) {
  if (!url || url->rfind("http", 0) != 0) return;
  auto* web = image.GetComponent<WebImage>();
  if (!web) {
    web = image.AddComponent<WebImage>();
    web->autoDelete = false;
  }
  std::weak_ptr<RootElement> weak = image.weak_from_this();
  web->SetAsyncImage(*url, [weak, size](engine::TexturePtr texture) {
    auto target = std::static_pointer_cast<ImageElement>(weak.lock());
    if (!target || !texture) return;
    target->SetSprite(engine::Sprite::FromTexture(texture));
    target->SetSize(size);
  });
}

engine::Color Hex(const std::string& rgb) {
  auto part = [&](int i) { return std::stoi(rgb.substr(1 + 2 * i, 2), nullptr, 16); };
  return engine::Color::FromRgb255(part(0), part(1), part(2));
}

}  // namespace app::prizeui
