/*
 * Lays out a notice with a single button that opens the configured update address. A tap leaves
 * the window open, so the player meets it again on coming back.
 */
#include "app/frame/force_update_window.h"

#include "app/host/bridge.h"
#include "app/net/session_config.h"
#include "app/ui/default.h"

namespace app {

ForceUpdateWindow::ForceUpdateWindow() : MyWindowElement("ForceUpdateWindow", "Older Version") {
  bulletin->SetSize({1005, 380});
  // Hides the header's button, since CloseTap() does nothing here.
  close->SetActive(false);

  desc = std::make_shared<TextElement>("Desc");
  // The anchors span about 132 to 873 of the bulletin's 1005 width; the zero width in SetSize adds
  // nothing to that.
  desc->SetAnchor({0.13134328f, 0.4015748f}, {0.8686567f, 0.4015748f});
  desc->SetSize({0, 200});
  desc->SetAlignment(engine::TextAnchor::MiddleCenter);
  desc->SetColor(Default::mainTextColor);
  desc->SetFontSize(48);
  desc->SetFontStyle(engine::FontStyle::Bold);
  desc->SetText("Please update to latest version to get more rewards.");
  desc->SetParent(*bulletin);

  update = std::make_shared<ButtonElement>("Update");
  update->SetAnchor({0.5f, 0.5f});
  update->SetSpriteName("Textures/Buttons/button_update");
  // The picture is a plain button: the label says what it does.
  update->textElement()->SetFontSize(72);
  update->textElement()->SetFontStyle(engine::FontStyle::Bold);
  update->textElement()->SetText("UPDATE");
  update->onClick().AddListener([this] { UpdateTap(); });
  update->SetParent(*layout);
}

void ForceUpdateWindow::UpdateTap() {
  engine::Log::Info("Update button tap");
  // The address may be unset or empty; either way the tap is only logged.
  if (!GlobalConfig::updateUrl || GlobalConfig::updateUrl->empty()) {
    engine::Log::Error("No update URL");
    return;
  }
  Bridge::OpenUrl(*GlobalConfig::updateUrl);
}

}  // namespace app
