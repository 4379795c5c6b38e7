#include "app/game/boss_level_behaviour.h"

namespace app {

void BossLevelBehaviour::OnStart() {
  mBanner = std::make_shared<SpriteElement>(kBannerName);
  mBanner->KeepAliveWithNode();
  mBanner->transform().SetParent(&node());
  mBanner->SetOrder(kBannerOrder);
  // The node carries a scale of 500, so the banner draws at 2.
  mBanner->SetLocalScale({0.004f, 0.004f, 1});
  mBanner->SetLocalPosition(engine::Vec3{0, 0.01f, 0});
  mBanner->SetSpriteName(kBannerPicture);
  // The controller (kControllerPath, playing "Show") comes with the animation module.
}

void BossLevelBehaviour::Show() {
  node().SetActive(true);
}

void BossLevelBehaviour::OnUpdate() {
  // Without a controller there is no show to wait for: the banner ends at once, so a boss
  // level never stays unplayable.
  if (!animator) Finish();
}

void BossLevelBehaviour::Finish() {
  if (stopCallback) stopCallback();
  node().SetActive(false);
}

}  // namespace app
