/*
 * Builds the frame that concrete windows derive from and then fill: they size the panel, hang
 * their content on it, and may add buttons under it. The layout stacks its children vertically, so
 * the panel, added first, comes before the buttons. Closing goes through RootScene to the active
 * scene.
 */
#include "app/frame/my_window_element.h"

#include "app/frame/root_scene.h"
#include "app/ui/default.h"

namespace app {

MyWindowElement::MyWindowElement(const std::string& id, const std::string& titleText) : WindowElement(id) {
  layout = std::make_shared<LayoutElement>("Layout", LayoutElement::Layout::Vertical);
  layout->SetAnchor({0, 0}, {1, 1});
  layout->SetEdgeInsets(0, 0, 0, 0);
  layout->verticalLayout->spacing = 96;
  layout->verticalLayout->childAlignment = engine::TextAnchor::MiddleCenter;
  layout->SetParent(*content);

  bulletin = std::make_shared<RadiusImageElement>("Bulletin");
  bulletin->SetRadius(24);
  bulletin->SetColor(Default::windowBgColor);
  bulletin->SetParent(*layout);

  header = std::make_shared<ImageElement>("Header", "Textures/window_header");
  header->SetAnchor({0.5f, 1});
  header->SetParent(*bulletin);

  title = std::make_shared<TextElement>("Title");
  title->SetAnchor({0, 0}, {1, 1});
  title->SetEdgeInsets(0, 0, 0, 0);
  title->SetLocalPosition(engine::Vec2{0, 0});
  title->SetAlignment(engine::TextAnchor::MiddleCenter);
  title->SetFontSize(72);
  title->SetFontStyle(engine::FontStyle::Bold);
  title->SetText(titleText);
  title->SetParent(*header);

  close = std::make_shared<ButtonElement>("Close");
  close->SetAnchor({1, 1});
  // The button's bottom right corner is pinned to the panel's top right one, then moved 6 right
  // and 36 up, so it sits above the panel's edge.
  close->SetPivot({1, 0});
  close->SetSpriteName("Textures/window_close");
  close->SetLocalPosition(engine::Vec2{6, 36});
  // CloseTap is virtual and looked up at the tap, so a derived window's override runs.
  close->onClick().AddListener([this] { CloseTap(); });
  close->SetParent(*bulletin);
}

void MyWindowElement::CloseTap() {
  engine::Log::Info("Close tap");
  // The window must be owned by a shared_ptr for this to work. The local copy keeps it alive until
  // the dismissal returns.
  auto self = std::static_pointer_cast<WindowElement>(shared_from_this());
  RootScene::DismissWindow(self);
}

std::shared_ptr<ButtonElement> MyWindowElement::AddLayoutButton(const std::string& id, const std::string& spriteName,
                                                                const std::string& label, std::function<void()> tap) {
  auto button = std::make_shared<ButtonElement>(id);
  button->SetSpriteName(spriteName);
  button->SetAnchor({0.5f, 0.5f});
  auto text = button->textElement();
  text->SetText(label);
  text->SetFontSize(84);
  text->SetFontStyle(engine::FontStyle::Bold);
  // Takes over the callback. Whatever it captures must stay valid for as long as the button can be
  // tapped.
  button->onClick().AddListener(std::move(tap));
  button->SetParent(*layout);
  return button;
}

}  // namespace app
