#pragma once
// A built app scene (canvas through the camera, event system, global node with its audio
// source) on the 1125 x 2436 reference screen, and taps at canvas points.
#include <memory>

#include "app/frame/global_settings.h"
#include "app/frame/root_scene.h"
#include "tests/engine/core/engine_fixture.h"

namespace widgettest {

class PlainScene : public app::RootScene {};

class WidgetSceneTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Screen::SetSize({1125, 2436});
    engine::Scene& s = scenes().CreateScene("PlainScene");
    scenes().SetActiveScene(s);
    scene = engine::Node::Create("Script", s)->AddComponent<PlainScene>();
    app::GlobalSettings::only().SetMute(false);
    loop().RunHeadlessFrames(1);
  }
  void TearDown() override {
    engine::Engine::Reset();
    app::RootScene::globalObject = nullptr;
    app::RootScene::globalAudioSource = nullptr;
    app::RootScene::myBehaviour = nullptr;
    EngineTest::TearDown();
  }
  // Canvas point (from its centre, y up) -> screen pixel.
  static engine::Vec2 Px(engine::Vec2 c) { return {562.5f + c.x, 1218 - c.y}; }
  void Frame(int n = 1) { loop().RunHeadlessFrames(n); }
  void Down(engine::Vec2 c) { engine::Input::PointerDown(Px(c), 1); Frame(); }
  void Move(engine::Vec2 c) { engine::Input::PointerMove(Px(c), 1); Frame(); }
  void Up(engine::Vec2 c) { engine::Input::PointerUp(Px(c), 1); Frame(); }
  void Tap(engine::Vec2 c) { Down(c); Up(c); }
  int Clicks() const {
    int n = 0;
    for (auto& p : app::RootScene::globalAudioSource->played()) n += p == "Sounds/click";
    return n;
  }
  PlainScene* scene = nullptr;
};

}  // namespace widgettest
