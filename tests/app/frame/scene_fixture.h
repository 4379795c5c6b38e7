#pragma once
// App scenes in a fresh engine, on a 1125 x 2436 screen, with the host connected to the frame
// loop as in the program (callbacks delivered in the Poll phase, Escape to the host's back
// button) and the host's settings in a private folder. Taps go through real frames.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "app/frame/host_loop.h"
#include "tests/app/test_providers.h"
#include "app/frame/my_scene.h"
#include "app/frame/net_error_window.h"
#include "app/host/bridge.h"
#include "app/platform/qvgame.h"
#include "app/ui/root_element.h"
#include "engine/ui/input.h"
#include "engine/ui/screen_space.h"
#include "tests/app/frame/frame_fixture.h"

namespace scenetest {

inline void Frames(int n = 1) { engine::Engine::Get().frameLoop().RunHeadlessFrames(n); }
// The device back button as the desktop gives it: Escape, then one frame.
inline void PressBack() {
  engine::InputEvent e{engine::InputEvent::Kind::KeyDown};
  e.key = engine::Key::Escape;
  engine::Input::Push(e);
  Frames();
}
// The centre of an element on the screen (after the layout of the last frame).
inline engine::Vec2 CentreOf(const app::RootElement& element) {
  engine::Mat4 m;
  if (!engine::ScreenSpace::NodeToScreen(*element.gameObject, m)) return {-1, -1};
  engine::PixelRect r = engine::ScreenSpace::RectOnScreen(m, element.gameObject->rectTransform().rect());
  return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
}
// A finger down and up on the element's centre, each in its own frame.
inline void Tap(const app::RootElement& element) {
  engine::Vec2 at = CentreOf(element);
  engine::Input::PointerDown(at, 1);
  Frames();
  engine::Input::PointerUp(at, 1);
  Frames();
}
// A text on the screen now, anywhere in the open scenes (toasts hang under the global node).
inline bool TextShown(const std::string& text) {
  std::function<bool(engine::Node&)> walk = [&](engine::Node& n) {
    if (!n.activeSelf()) return false;
    if (auto* t = n.GetComponent<engine::Text>(); t && t->text() == text) return true;
    for (auto& c : n.children())
      if (walk(*c)) return true;
    return false;
  };
  for (auto* s : engine::Engine::Get().scenes().openScenes())
    for (auto& r : s->rootNodes())
      if (walk(*r)) return true;
  return false;
}

inline int CountNodesNamed(const std::string& name) {
  int n = 0;
  std::function<void(engine::Node&)> walk = [&](engine::Node& x) {
    if (x.name() == name) ++n;
    for (auto& c : x.children()) walk(*c);
  };
  for (auto* s : engine::Engine::Get().scenes().openScenes())
    for (auto& r : s->rootNodes()) walk(*r);
  return n;
}

class SceneTest : public frametest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    engine::Screen::SetSize({1125, 2436});
    hostDir = std::filesystem::temp_directory_path() / ("scene-host-" + std::to_string(getpid()));
    std::filesystem::create_directories(hostDir);
    setenv("XDG_CONFIG_HOME", hostDir.c_str(), 1);
    unsetenv("WOODSPIN_HOST_OFFLINE");
    unsetenv("WOODSPIN_HOST_AD_OUTCOME");
    apptest::UseTestProviders();
    qv_reloadSettings();
    app::NetErrorWindow::NetErrorShow = false;
    app::MyScene::InstallHostCallbacks();
    app::ConnectHostToFrameLoop(loop());
  }
  void TearDown() override {
    app::Bridge::SetNetworkStatusDidUpdateCallback(nullptr);
    app::Bridge::SetBackButtonDidTapCallback(nullptr);
    app::Bridge::SetAdPresenter(false);
    app::Bridge::Pump();
    app::NetErrorWindow::NetErrorShow = false;
    FrameTest::TearDown();
    std::filesystem::remove_all(hostDir);
  }
  static void SetHost(const char* name, const char* value) {
    setenv(name, value, 1);
    qv_reloadSettings();
  }

  // Starts a scene script. The host's reachability follows the machine's network, so unless
  // a test asks for it, the status callback is taken off the host and tests call it.
  template <class T>
  T* StartScene(const std::string& name, bool hostNetwork = false) {
    T* t = Start<T>(name);
    if (!hostNetwork) app::Bridge::SetNetworkStatusDidUpdateCallback(nullptr);
    return t;
  }

  void Frames(int n = 1) { loop().RunHeadlessFrames(n); }
  static void PressBack() { scenetest::PressBack(); }
  static engine::Vec2 CentreOf(const app::RootElement& e) { return scenetest::CentreOf(e); }
  static void Tap(const app::RootElement& e) { scenetest::Tap(e); }

  std::filesystem::path hostDir;
};

}  // namespace scenetest
