/*
 * Confirms an accepted order in a small window whose close button is hidden, so that OK is the way
 * out, and dismisses itself when OK is tapped.
 */
#include "app/shop/card_success_window.h"

#include "app/frame/root_scene.h"
#include "app/shop/shop_ui.h"
#include "app/ui/default.h"

namespace app {

CardSuccessWindow::CardSuccessWindow() : MyWindowElement("Success", "Congratulations") {
  bulletin->SetSize({1005, 444});
  close->SetActive(false);

  auto desc = shopui::Label("Desc", "We have received your order, gifts will be send to your email about 5 to 7 days", 48,
                            engine::TextAnchor::MiddleCenter, Default::mainTextColor);
  desc->SetAnchor({0.13134328f, 0.4189189f}, {0.8686567f, 0.4189189f});
  desc->rectTransform().SetSizeDelta({0, 240});
  desc->SetParent(*bulletin);

  ok = AddLayoutButton("OK", "Textures/Buttons/button_bg_small", "OK", [this] { OkTap(); });
}

void CardSuccessWindow::OkTap() {
  engine::Log::Info("Ok button tap");
  // shared_from_this needs the window to be held by a shared_ptr, which is how CardWindow creates
  // it.
  RootScene::DismissWindow(std::static_pointer_cast<WindowElement>(shared_from_this()));
}

}  // namespace app
