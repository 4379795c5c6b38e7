#include "app/dev/splash_scene.h"

#include "app/dev/autoplayer.h"
#include "app/dev/frame_demo_scenes.h"
#include "app/dev/gallery_scene.h"
#include "app/dev/menu_demo_scenes.h"
#include "app/frame/menu/main_scene.h"
#include "app/frame/menu/preload_scene.h"
#include "app/net/user.h"
#include "app/frame/menu/splash_scene.h"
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

// Taps the menu's Play the first time the menu shows (coming back from the game leaves the
// player in the menu).
bool& PlayPending() {
  static bool pending = false;
  return pending;
}

// A development run started in a scene has nobody to tap a sign-in button: with no stored
// sign-in it signs in as a guest, as the desktop host allows, the same way with or without
// the autoplayer, so that a recorded run replays alike.
void SignInAsGuestIfAsked() {
  static int handler = 0;
  handler = engine::FrameLoop::Current().AddHandler(engine::FrameLoop::Phase::EndOfFrame, [] {
    if (dynamic_cast<MainScene*>(RootScene::GetCurrentSceneScript())) {
      engine::FrameLoop::Current().RemoveHandler(handler);
      return;
    }
    auto* preload = dynamic_cast<PreloadScene*>(RootScene::GetCurrentSceneScript());
    if (!preload || preload->mLockButtons || !preload->googleBtn->active()) return;
    engine::FrameLoop::Current().RemoveHandler(handler);
    preload->mLockButtons = true;
    preload->googleBtn->SetActive(false);
    preload->facebookBtn->SetActive(false);
    preload->loading->SetActive(true);
    preload->Login(User::LoginFrom::Guest);
  });
}

void PlayOnceTheMenuShows() {
  SignInAsGuestIfAsked();
  PlayPending() = true;
  static bool installed = false;
  if (installed) return;
  installed = true;
  static int handler = 0;
  handler = engine::FrameLoop::Current().AddHandler(engine::FrameLoop::Phase::EndOfFrame, [] {
    auto* menu = dynamic_cast<MainScene*>(RootScene::GetCurrentSceneScript());
    if (!menu || !menu->entered) return;
    engine::FrameLoop::Current().RemoveHandler(handler);
    PlayPending() = false;
    menu->PlayTap();
  });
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

namespace {
std::string& WaitingScene() {
  static std::string name;
  return name;
}
}  // namespace

bool PlaysFromTheMenu() { return PlayPending(); }

bool OpensFromTheMenu() { return !WaitingScene().empty(); }

void OpenWhenTheMenuShows(const std::string& sceneName) {
  WaitingScene() = sceneName;
  SignInAsGuestIfAsked();
  static int handler = 0;
  handler = engine::FrameLoop::Current().AddHandler(engine::FrameLoop::Phase::EndOfFrame, [] {
    auto* menu = dynamic_cast<MainScene*>(RootScene::GetCurrentSceneScript());
    if (!menu || !menu->entered) return;
    engine::FrameLoop::Current().RemoveHandler(handler);
    std::string name;
    name.swap(WaitingScene());
    // The menu itself was asked for: it is already here.
    if (name != MainScene::kSceneName) menu->ChangeScene(name);
  });
}

const std::map<std::string, ScriptAdder>& StartScripts() {
  static const std::map<std::string, ScriptAdder> scripts = [] {
    std::map<std::string, ScriptAdder> all = {
        {"SplashScene", [](engine::Node& n) { n.AddComponent<app::SplashScene>(); }},
        {"WindowDemoScene", [](engine::Node& n) { n.AddComponent<WindowDemoScene>(); }},
        {"Gallery", [](engine::Node& n) { n.AddComponent<GalleryScene>(); }},
        // The game needs a signed-in player: start up as usual, then play from the menu.
        {"GameScene",
         [](engine::Node& n) {
           PlayOnceTheMenuShows();
           n.AddComponent<app::SplashScene>();
         }},
    };
    AddFrameDemoScripts(all);
    AddMenuDemoScripts(all);
    return all;
  }();
  return scripts;
}

}  // namespace app::dev
