/*
 * Lays out a panel with a title, a close button and a column of two tiles. A tap on a tile passes
 * that wall's name to ShowWall, which asks the host to show it. The window stays open behind the
 * wall and does not act on the result.
 */
#include "app/frame/menu/offerwall_window.h"

#include "app/host/bridge.h"

namespace app {
namespace {
// The tile comes back without a parent: the caller adds its listener and then places it in the
// column. The arrow ignores touches, so a tap on it still reaches the tile.
std::shared_ptr<ButtonElement> WallButton(const std::string& id, const std::string& picture) {
  auto b = std::make_shared<ButtonElement>(id);
  b->SetSpriteName(picture);
  auto arrow = std::make_shared<ImageElement>("Arrow", "Textures/offerwall_arrow");
  arrow->SetAnchor({0.8f, 0.2f});
  arrow->SetRaycastTarget(false);
  arrow->SetParent(*b);
  return b;
}
void ShowWall(const char* unit) {
  // The name selects the wall; both walls use the same ad mode. The callback is empty because
  // nothing here depends on how the wall ended.
  Bridge::ShowAd(Bridge::AdMode::Offerwall, unit, [](bool, Bridge::AdStatus, const std::string&) {});
}
}  // namespace

OfferwallWindow::OfferwallWindow() : WindowElement(kId) {
  bulletin = std::make_shared<ImageElement>("Bulletin", "Textures/offerwall_bg");
  bulletin->SetParent(*content);

  title = std::make_shared<TextElement>("Title");
  title->SetAnchor({0.5f, 0.90812117f});
  title->SetSize({1125, 100});
  title->SetAlignment(engine::TextAnchor::MiddleCenter);
  title->SetFontSize(72);
  title->SetFontStyle(engine::FontStyle::Bold);
  title->SetText("BIG WIN");
  title->SetParent(*bulletin);

  close = std::make_shared<ButtonElement>("Close");
  close->SetSpriteName("Textures/close");
  close->SetAnchor({1, 1});
  close->SetPivot({1, 1});
  close->SetLocalPosition(engine::Vec2{-8.25f, -10.5f});
  close->onClick().AddListener([this] { BackTap(); });
  close->SetParent(*bulletin);

  buttons = std::make_shared<LayoutElement>("Layout", LayoutElement::Layout::Vertical);
  buttons->SetAnchor({0, 0}, {1, 1});
  // With the anchors stretched over the panel, these offsets are margins: 44 at the left, 57 at
  // the bottom, 27 at the right and 234 at the top, which keeps the tiles below the title.
  buttons->SetOffsetMin({44, 57});
  buttons->SetOffsetMax({-27, -234});
  buttons->verticalLayout->spacing = 50;
  buttons->verticalLayout->childAlignment = engine::TextAnchor::MiddleCenter;
  buttons->SetParent(*bulletin);

  tapjoy = WallButton("Tapjoy", "Textures/offerwall_tapjoy");
  tapjoy->onClick().AddListener([this] { TapjoyTap(); });
  tapjoy->SetParent(*buttons);
  ironSource = WallButton("IronSource", "Textures/offerwall_ironsource");
  ironSource->onClick().AddListener([this] { IronSourceTap(); });
  ironSource->SetParent(*buttons);
}

void OfferwallWindow::TapjoyTap() {
  engine::Log::Info("Tapjoy button tap");
  ShowWall("Tapjoy");
}

void OfferwallWindow::IronSourceTap() {
  engine::Log::Info("IronSource button tap");
  ShowWall("IronSource");
}

}  // namespace app
