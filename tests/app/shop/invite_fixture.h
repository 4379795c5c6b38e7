#pragma once
// The invitation screens on the real engine, headless on the 1125 x 2436 reference screen,
// against a stand-in server on 127.0.0.1 and the real desktop host (clipboard, sharing).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/frame/root_scene.h"
#include "app/host/bridge.h"
#include "app/shop/invite_scene.h"
#include "app/shop/invite_scenes.h"
#include "tests/app/screen_shot.h"
#include "tests/app/frame/scene_fixture.h"
#include "tests/app/net/client_fixture.h"

namespace invitetest {

// Stands in for the main menu the invitation page goes back to.
class MenuStandIn : public app::RootScene {};

class InviteTest : public apptest::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    engine::Screen::SetSize({1125, 2436});
    KnowServerKey();
    app::User::only().uid = 482;
    app::RegisterInviteScenes();
    app::RootScene::RegisterScene("MainScene", [](app::RootScene& from) { from.ChangeScene<MenuStandIn>("MainScene"); });
    pump = loop().AddHandler(engine::FrameLoop::Phase::Poll, [] { app::Bridge::Pump(); });
  }
  void TearDown() override {
    loop().RemoveHandler(pump);
    shooter.Reset();
    ClientTest::TearDown();
  }
  template <class T>
  T* Open(const std::string& name) {
    engine::Scene& s = scenes().CreateScene(name);
    scenes().SetActiveScene(s);
    T* script = engine::Node::Create("Script", s)->AddComponent<T>();
    Frames(2);
    return script;
  }
  void Frames(int n) { loop().RunHeadlessFrames(n); }
  std::string FrontWindow() {
    auto* s = app::RootScene::GetCurrentSceneScript();
    if (!s || !s->container || !s->container->FrontWindow()) return "";
    return s->container->FrontWindow()->name();
  }
  engine::TexturePtr Shot(const std::string& name) { return shooter.Shot(name); }
  apptest::ScreenShooter shooter;
  int pump = 0;
};

}  // namespace invitetest
