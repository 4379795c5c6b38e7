#include "app/frame/menu/splash_scene.h"

#include "app/frame/menu/main_scene.h"
#include "app/frame/menu/preload_scene.h"
#include "app/ui/image_element.h"

namespace app {

void SplashScene::LoadUI() {
  RootScene::LoadUI();
  auto bg = std::make_shared<ImageElement>("Bg", "Textures/main_bg");
  bg->SetOffsetMin({0, 0});
  bg->SetOffsetMax({0, 0});
  bg->SetContentMode(ContentModeBehaviour::ContentMode::AspectFill);
  bg->SetParent(*canvas);
}

void SplashScene::OnStart() {
  engine::Log::Info("Splash start");
  ChangeScene<PreloadScene>("PreloadScene");
}

void RegisterMenuScenes() {
  RootScene::RegisterScene(MainScene::kSceneName,
                           [](RootScene& from) { from.ChangeScene<MainScene>(MainScene::kSceneName); });
  RootScene::RegisterScene("PreloadScene", [](RootScene& from) { from.ChangeScene<PreloadScene>("PreloadScene"); });
}

}  // namespace app
