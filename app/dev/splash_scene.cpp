#include "app/dev/splash_scene.h"

#include "app/dev/dev_start_scene.h"
#include "app/dev/frame_demo_scenes.h"
#include "app/dev/gallery_scene.h"
#include "app/frame/window_element.h"
#include "app/ui/image_element.h"
#include "app/ui/text_element.h"

namespace app::dev {
namespace {
// A full-screen background picture, covering the screen without distortion.
void AddBackground(RootElement& parent) {
  auto bg = std::make_shared<ImageElement>("Bg", "Textures/main_bg");
  bg->SetOffsetMin({0, 0});
  bg->SetOffsetMax({0, 0});
  bg->SetContentMode(ContentModeBehaviour::ContentMode::AspectFill);
  bg->SetParent(parent);
}
}  // namespace

void SplashScene::LoadUI() {
  RootScene::LoadUI();
  AddBackground(*canvas);
}

void SplashScene::OnStart() {
  engine::Log::Info("Splash start");
  ChangeScene<WindowDemoScene>("WindowDemoScene");
}

void WindowDemoScene::LoadUI() {
  RootScene::LoadUI();
  AddBackground(*canvas);
}

void WindowDemoScene::OnStart() {
  engine::Log::Info("WindowDemoScene start");
  StartTask(PushAndPop());
}

engine::Task WindowDemoScene::PushAndPop() {
  auto window = std::make_shared<WindowElement>("DevWindow");
  auto title = std::make_shared<TextElement>("Title");
  title->SetAnchor({0.5f, 0.5f});
  title->SetFontSize(72);
  title->SetFontStyle(engine::FontStyle::Bold);
  title->SetAlignment(engine::TextAnchor::MiddleCenter);
  title->SetText("Woodspin");
  title->SetFitSize({TextElement::kFitToText, TextElement::kFitToText});
  title->SetParent(*window->content);
  ShowWindow(window);
  engine::Log::Info("Window pushed");
  // Long enough for the 25-frame pop-in to finish.
  co_await engine::WaitSeconds{0.5f};
  DismissWindow(nullptr);
  windowPopped = true;
  engine::Log::Info("Window popped");
}

const std::map<std::string, ScriptAdder>& StartScripts() {
  static const std::map<std::string, ScriptAdder> scripts = [] {
    std::map<std::string, ScriptAdder> all = {
        {"SplashScene", [](engine::Node& n) { n.AddComponent<SplashScene>(); }},
        {"WindowDemoScene", [](engine::Node& n) { n.AddComponent<WindowDemoScene>(); }},
        {"Gallery", [](engine::Node& n) { n.AddComponent<GalleryScene>(); }},
        {"DevStartScene", [](engine::Node& n) { n.AddComponent<DevStartScene>(); }},
        // The game needs a signed-in player: sign in first, then open it.
        {"GameScene", [](engine::Node& n) { n.AddComponent<DevStartScene>(); }},
    };
    AddFrameDemoScripts(all);
    return all;
  }();
  return scripts;
}

}  // namespace app::dev
