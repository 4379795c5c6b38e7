#include "app/frame/menu/splash_scene.h"

#include "app/frame/menu/main_scene.h"
#include "app/frame/menu/preload_scene.h"
#include "app/frame/menu_return.h"
#include "app/prizes/lottery_scene.h"
#include "app/frame/menu/backdrop.h"

namespace app {

void SplashScene::LoadUI() {
  RootScene::LoadUI();
  AddMainBackground(*canvas);
}

void SplashScene::OnStart() {
  engine::Log::Info("Splash start");
  ChangeScene<PreloadScene>("PreloadScene");
}

void RegisterMenuScenes() {
  RootScene::RegisterScene<MainScene>(MainScene::kSceneName);
  RootScene::RegisterScene<PreloadScene>("PreloadScene");
  // The lottery goes back by name; its back button counts for the menu's interstitial.
  LotteryScene::onBackToMain = [] { MenuReturn::didBackWithAd = true; };
}

}  // namespace app
