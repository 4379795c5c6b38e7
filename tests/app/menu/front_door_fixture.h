#pragma once
// The start-up scenes, the main menu and its windows on the real engine, headless on the
// 1125 x 2436 reference screen, against a stand-in server on 127.0.0.1 and the real desktop
// host (with the real providers service behind its sign-ins).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/frame/cooldown.h"
#include "app/frame/global_settings.h"
#include "app/frame/menu/main_scene.h"
#include "app/frame/menu/preload_scene.h"
#include "app/frame/menu_hooks.h"
#include "app/frame/menu_return.h"
#include "app/game/game_scene.h"
#include "app/host/bridge.h"
#include "app/notices/message_mgr.h"
#include "app/platform/qvgame.h"
#include "common/config_blob.h"
#include "tests/app/net/client_fixture.h"
#include "tests/app/test_providers.h"

namespace frontdoortest {

class FrontDoorTest : public apptest::ClientTest {
 protected:
  void SetUp() override {
    // The host's Google and Facebook sign-ins take their identity tokens from the providers.
    apptest::UseTestProviders();
    ClientTest::SetUp();
    engine::Screen::SetSize({1125, 2436});
    app::MainScene::didShowInvitationWindow = false;
    app::GameScene::didBackFromGameScene = false;
    app::MenuReturn::didBackWithAd = false;
    app::MenuHooks::invitationWindow = nullptr;
    app::MenuHooks::bettingSuggestion = nullptr;
    app::MenuHooks::checkinWindow = nullptr;
    app::GlobalSettings::weaponIndex = 0;
    app::GlobalSettings::rate = 0;
    app::MessageMgr::only().SetupMessages({});
    pump = loop().AddHandler(engine::FrameLoop::Phase::Poll, [] { app::Bridge::Pump(); });
    // A plain server: every request succeeds with nothing special in it.
    AnswerLogin(R"({"isWriteCode":1,"diamond":1000,"allowShowAd":1,"allowWithdraw":1})");
    AnswerConfig(R"({"betMinCurrency":"100"})");
    Answer("get_messages", 200, "[]");
    Answer("reward/level_up_not_ad_reward_num", 200, "100");
  }
  void TearDown() override {
    loop().RemoveHandler(pump);
    ClientTest::TearDown();
  }

  // The login answer with the stand-in's public key (and uid 42 unless given).
  void AnswerLogin(const std::string& members) {
    app::Json answer = app::Json::parse(members);
    if (!answer.contains("uid")) answer["uid"] = 42;
    answer["pubKey"] = ServerKey().PublicBase64();
    Answer("login", 200, answer.dump());
  }
  // The configuration blob holding `members`.
  void AnswerConfig(const std::string& members) {
    auto blob = common::SealConfigBlob(app::Json::parse(members), app::Client::AesKey());
    ASSERT_TRUE(blob);
    Answer("v2/config", 200, app::Json{{"systemConfig", *blob}}.dump());
  }

  template <class T>
  T* Open(const std::string& name) {
    engine::Scene& s = scenes().CreateScene(name);
    scenes().SetActiveScene(s);
    T* script = engine::Node::Create("Script", s)->AddComponent<T>();
    Frames(1);
    return script;
  }
  template <class T>
  T* Current() {
    return dynamic_cast<T*>(app::RootScene::GetCurrentSceneScript());
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop().RunHeadlessFrames(1);
  }
  std::string ActiveScene() { return scenes().activeScene() ? scenes().activeScene()->name() : ""; }
  std::string FrontWindow() {
    auto* s = app::RootScene::GetCurrentSceneScript();
    if (!s || !s->container || !s->container->FrontWindow()) return "";
    return s->container->FrontWindow()->name();
  }
  int WindowCount() {
    auto* s = app::RootScene::GetCurrentSceneScript();
    return s && s->container ? static_cast<int>(s->container->mWindows.size()) : 0;
  }

  // Taps the middle of an element as a finger would (after the frame's layout), and lets the
  // tap be read.
  void Tap(const app::ElementPtr& element) { Tap(*element->gameObject); }
  void Tap(engine::Node& node) {
    engine::Mat4 m;
    ASSERT_TRUE(engine::ScreenSpace::NodeToScreen(node, m)) << node.name();
    engine::PixelRect r = engine::ScreenSpace::RectOnScreen(m, node.rectTransform().rect());
    ASSERT_FALSE(r.empty()) << node.name();
    engine::Input::Tap({(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2});
    Frames(2);
  }
  // Lets a window finish popping in.
  void PopIn() { Frames(30); }

  int pump = 0;
};

}  // namespace frontdoortest
