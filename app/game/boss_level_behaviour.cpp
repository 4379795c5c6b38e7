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
  animator = mBanner->AddComponent<engine::Animator>();
  if (!animator->LoadController(kControllerPath)) {
    mBanner->gameObject->DestroyComponent(animator);
    animator = nullptr;
    return;
  }
  animator->Play("Show");
}

void BossLevelBehaviour::Show() {
  node().SetActive(true);
  if (animator) animator->Play("Show", 0);
}

void BossLevelBehaviour::OnUpdate() {
  // Without a controller there is no show to wait for: the banner ends at once, so a boss
  // level never stays unplayable.
  if (!animator) {
    Finish();
    return;
  }
  engine::AnimatorStateInfo state = animator->GetCurrentStateInfo(0);
  if (!state.loop && state.normalizedTime > 1 && state.IsName("Show")) Finish();
}

void BossLevelBehaviour::Finish() {
  if (stopCallback) stopCallback();
  if (animator) animator->Play("Idle");
  node().SetActive(false);
}

}  // namespace app
