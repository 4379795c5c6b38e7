/*
 * Shows a promotion as one large picture that is itself the button. The panel appears at its fixed
 * size at once and the picture is filled in when it arrives. Tapping it opens the promoted address
 * through the host and leaves the window open.
 */
#include "app/frame/menu/promo_window.h"

#include "app/frame/root_scene.h"
#include "app/host/bridge.h"
#include "app/net/session_config.h"
#include "app/net/web_image.h"

namespace app {

PromoWindow::PromoWindow() : WindowElement(kId) {
  bulletin = std::make_shared<RadiusImageElement>("Bulletin");
  bulletin->SetSize(kSize);
  bulletin->SetRadius(96);
  bulletin->SetTriangleNum(20);
  bulletin->SetParent(*content);

  if (GlobalConfig::promoPicture && !GlobalConfig::promoPicture->empty()) {
    auto* web = bulletin->AddComponent<WebImage>();
    web->autoDelete = false;
    // Only the panel is held, and weakly, so a late picture neither keeps the window alive nor
    // touches one that has gone.
    std::weak_ptr<RootElement> weak = bulletin;
    web->SetAsyncImage(*GlobalConfig::promoPicture, [weak](engine::TexturePtr texture) {
      auto panel = std::static_pointer_cast<RadiusImageElement>(weak.lock());
      if (!panel || !texture) return;
      panel->SetSprite(engine::Sprite::FromTexture(texture));
      // Keeps the panel at its fixed size whatever the picture measures.
      panel->SetSize(kSize);
    });
  }

  tap = std::make_shared<ButtonElement>("Tap");
  tap->SetSpriteName("");
  tap->SetAnchor({0, 0}, {1, 1});
  tap->SetEdgeInsets(0, 0, 0, 0);
  tap->onClick().AddListener([this] { GoTap(); });
  tap->SetParent(*bulletin);

  close = std::make_shared<ButtonElement>("Close");
  close->SetAnchor({1, 1});
  // The pivot at the bottom right puts the button above the panel's corner, clear of the tap area
  // that covers the panel.
  close->SetPivot({1, 0});
  close->SetLocalPosition(engine::Vec2{6, 36});
  close->SetSpriteName("Textures/window_close");
  close->onClick().AddListener([this] { CloseTap(); });
  close->SetParent(*bulletin);
}

void PromoWindow::GoTap() {
  engine::Log::Info("Go button tap");
  if (GlobalConfig::promoApp && !GlobalConfig::promoApp->empty()) Bridge::OpenUrl(*GlobalConfig::promoApp);
}

void PromoWindow::CloseTap() {
  engine::Log::Info("Close button tap");
  RootScene::DismissWindow(std::static_pointer_cast<WindowElement>(shared_from_this()));
}

}  // namespace app
