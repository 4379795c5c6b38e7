/*
 * Builds a short notice with a single OK button, which does nothing but close the window.
 */
#include "app/prizes/join_window.h"

#include "app/frame/root_scene.h"
#include "app/prizes/prize_ui.h"
#include "app/ui/default.h"

namespace app {

JoinWindow::JoinWindow() : MyWindowElement("Join Success", "Successful") {
  bulletin->SetSize({1005, 314});
  auto text = prizeui::Label("Desc", "Please wait for the draw", 48, engine::TextAnchor::MiddleCenter, {0, 0},
                             Default::mainTextColor);
  // The anchors stretch the label over the lower 78 percent of the panel, about 246 of its 314
  // units, so its own size can be zero.
  text->SetAnchor({0, 0}, {1, 0.784689f});
  text->SetEdgeInsets(0, 0, 0, 0);
  text->SetParent(*bulletin);
  okButton = std::make_shared<ButtonElement>("OK");
  okButton->SetSpriteName("Textures/Buttons/button_bg_small");
  okButton->textElement()->SetText("OK");
  okButton->textElement()->SetFontSize(84);
  okButton->textElement()->SetFontStyle(engine::FontStyle::Bold);
  okButton->onClick().AddListener([this] { OkTap(); });
  okButton->SetParent(*layout);
}

void JoinWindow::OkTap() {
  engine::Log::Info("OK button tap");
  // Dismisses this window by its own pointer, which requires that a shared_ptr owns it.
  RootScene::DismissWindow(std::static_pointer_cast<WindowElement>(shared_from_this()));
}

}  // namespace app
