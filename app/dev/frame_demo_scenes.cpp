/*
 * Each demo name is mapped to a script that adds a FrameDemoScene to a node, and the scene calls
 * the function it was given at the end of OnStart, when its UI is loaded. Most of these functions
 * load one window; the ad demo starts an ad instead. The sample numbers go into shared static
 * state, so they outlast the scene that set them.
 */
#include "app/dev/frame_demo_scenes.h"

#include "app/frame/ad_overlay.h"
#include "app/frame/force_update_window.h"
#include "app/frame/my_scene.h"
#include "app/frame/my_window_element.h"
#include "app/frame/net_error_window.h"
#include "app/game/gameover_window.h"
#include "app/game/win_window.h"
#include "app/net/player.h"
#include "app/net/session_config.h"
#include "app/net/user.h"
#include "app/ui/image_element.h"

namespace app::dev {
namespace {

class FrameDemoScene : public MyScene {
 public:
  explicit FrameDemoScene(std::function<void(FrameDemoScene&)> show) : mShow(std::move(show)) {}
  void LoadUI() override {
    MyScene::LoadUI();
    auto bg = std::make_shared<ImageElement>("Bg", "Textures/main_bg");
    bg->SetOffsetMin({0, 0});
    bg->SetOffsetMax({0, 0});
    bg->SetContentMode(ContentModeBehaviour::ContentMode::AspectFill);
    bg->SetParent(*canvas);
  }
  void DidLoadUI() override {
    MyScene::DidLoadUI();
    // Done after the base class's DidLoadUI, so that the currency display ends up shown whatever
    // state the base left it in.
    currency->SetActive(true);
  }
  void OnStart() override {
    // Sample values are stored before UpdateCurrency and mShow run, so that whatever these read is
    // already in place.
    Player::only().level = 6;
    Player::only().castCount = 27;
    UserConfig::universalCurrency = 50;
    User::only().currency = 1250;
    currency->UpdateCurrency();
    if (mShow) mShow(*this);
  }

 private:
  std::function<void(FrameDemoScene&)> mShow;
};

using Show = std::function<void(FrameDemoScene&)>;
void Add(std::map<std::string, std::function<void(engine::Node&)>>& scripts, const std::string& name, Show show) {
  // The script keeps its own copy of show, so it can run later and more than once.
  scripts[name] = [show](engine::Node& n) { n.AddComponent<FrameDemoScene>(show); };
}

}  // namespace

void AddFrameDemoScripts(std::map<std::string, std::function<void(engine::Node&)>>& scripts) {
  Add(scripts, "WinWindowDemo", [](FrameDemoScene& s) { s.LoadWindow(std::make_shared<WinWindow>()); });
  Add(scripts, "GameoverWindowDemo", [](FrameDemoScene& s) { s.LoadWindow(std::make_shared<GameoverWindow>()); });
  Add(scripts, "NetErrorDemo", [](FrameDemoScene& s) { s.LoadWindow(std::make_shared<NetErrorWindow>()); });
  Add(scripts, "ForceUpdateDemo", [](FrameDemoScene& s) { s.LoadWindow(std::make_shared<ForceUpdateWindow>()); });
  Add(scripts, "FramedWindowDemo", [](FrameDemoScene& s) {
    auto w = std::make_shared<MyWindowElement>("Framed", "Settings");
    // Sized before the window is loaded, so it comes up with its final height.
    w->bulletin->SetSize({1005, 900});
    s.LoadWindow(w);
  });
  Add(scripts, "AdOverlayDemo", [](FrameDemoScene&) {
    // The overlay is installed before the ad is requested, so that it is there to present it. The
    // result is only logged.
    AdOverlay::Install(engine::FrameLoop::Current());
    Bridge::ShowAd(Bridge::AdMode::RewardVideo, "", [](bool success, Bridge::AdStatus, const std::string&) {
      engine::Log::Info(std::string("Demo ad ") + (success ? "watched" : "not watched"));
    });
  });
}

}  // namespace app::dev
