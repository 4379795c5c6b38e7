#pragma once
// The shop's scenes on the real engine, headless on the 1125 x 2436 reference screen, against
// a stand-in server on 127.0.0.1 (or, in the end-to-end tests, the real one).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/frame/cooldown.h"
#include "app/frame/root_scene.h"
#include "app/frame/window_element.h"
#include "app/host/bridge.h"
#include "app/shop/shop_scene.h"
#include "app/shop/shop_scenes.h"
#include "tests/app/screen_shot.h"
#include "tests/app/net/client_fixture.h"

namespace shoptest {

// Stand in for the scenes the shop leaves for, which live in rooms above it.
class MenuStandIn : public app::RootScene {};
class BettingStandIn : public app::RootScene {};

// One card of the stand-in server's list.
inline std::string CardJson(int id, const std::string& name, int cost, int price = 10) {
  return R"({"area":"United States","diamond":)" + std::to_string(cost) + R"(,"id":)" + std::to_string(id) +
         R"(,"name":")" + name + R"(","currencyCode":"USD","currency":"$","price":)" + std::to_string(price) + "}";
}

class ShopTest : public apptest::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    engine::Screen::SetSize({1125, 2436});
    engine::Random::Seed(7);
    KnowServerKey();
    app::UserConfig::areaList = {"United States", "Brazil", "Indonesia"};
    app::RegisterShopScenes();
    app::RootScene::RegisterScene("MainScene",
                                  [](app::RootScene& from) { from.ChangeScene<MenuStandIn>("MainScene"); });
    app::RootScene::RegisterScene("BettingScene",
                                  [](app::RootScene& from) { from.ChangeScene<BettingStandIn>("BettingScene"); });
    Answer("exchange/leaderboard", 200, R"({"recentExchangeInfo":[]})");
    Answer("new/reward/exchage/record", 200, R"({"orders":[]})");
    pump = loop().AddHandler(engine::FrameLoop::Phase::Poll, [] { app::Bridge::Pump(); });
  }
  void TearDown() override {
    loop().RemoveHandler(pump);
    shooter.Reset();
    ClientTest::TearDown();
  }
  // Opens the shop as a scene change would and runs frames until its first cards are in.
  app::ShopScene* OpenShop(size_t expectCards) {
    engine::Scene& s = scenes().CreateScene(app::ShopScene::kSceneName);
    scenes().SetActiveScene(s);
    auto* shop = engine::Node::Create("Script", s)->AddComponent<app::ShopScene>();
    Frames(1);
    EXPECT_TRUE(Until([&] { return shop->cards.size() == expectCards; }));
    Settle(expectCards == 0 ? 20 : 2);
    return shop;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop().RunHeadlessFrames(1);
  }
  std::string ActiveScene() { return scenes().activeScene() ? scenes().activeScene()->name() : ""; }
  app::WindowPtr Front() {
    auto* s = app::RootScene::GetCurrentSceneScript();
    return s && s->container ? s->container->FrontWindow() : nullptr;
  }
  std::string FrontWindow() {
    auto w = Front();
    return w ? w->name() : "";
  }
  template <class T>
  T* FrontAs() {
    return dynamic_cast<T*>(Front().get());
  }
  engine::TexturePtr Shot(const std::string& name) { return shooter.Shot(name); }
  // The operation's fields of the last envelope seen at `path`.
  app::Json OpenedLast(const std::string& path) {
    auto seen = SeenAt(path);
    if (seen.empty()) return {};
    auto body = common::ParseJson(seen.back().body);
    if (!body) return {};
    std::string error;
    auto opened = common::OpenEnvelope(*body, ServerKey(), &error);
    EXPECT_TRUE(opened) << error;
    return opened ? opened->data : app::Json();
  }
  // The query of the last request seen at `path`.
  std::string QueryLast(const std::string& path) {
    auto seen = SeenAt(path);
    if (seen.empty()) return "";
    auto q = seen.back().target.find('?');
    return q == std::string::npos ? "" : seen.back().target.substr(q + 1);
  }
  apptest::ScreenShooter shooter;
  int pump = 0;
};

}  // namespace shoptest
