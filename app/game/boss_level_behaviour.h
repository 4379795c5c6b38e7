#pragma once
// The boss-level banner on the "Boss Level Bg" node: shown before a boss level; throwing
// stays off until its show animation has finished and `stopCallback` has run.
#include <functional>

#include "app/platform/engine.h"
#include "app/ui/sprite_element.h"

namespace app {

class BossLevelBehaviour : public engine::Component {
 public:
  static constexpr const char* kBannerName = "BossLevel";
  static constexpr const char* kControllerPath = "Animations/BossLevel/BossLevel";
  static constexpr const char* kBannerPicture = "Textures/BossLevel/banner";
  static constexpr int kBannerOrder = 3;

  engine::Animator* animator = nullptr;  // the banner's controller
  std::function<void()> stopCallback;
  SpriteElement* banner() const { return mBanner.get(); }

  // Shows the banner again (the node becomes active).
  void Show();

  void OnStart() override;
  void OnUpdate() override;

 private:
  void Finish();
  std::shared_ptr<SpriteElement> mBanner;
};

}  // namespace app
