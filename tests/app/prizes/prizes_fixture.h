#pragma once
// The prize scenes on the real engine, headless on the 1125 x 2436 reference screen, against
// a stand-in server on 127.0.0.1 and the real desktop host with its simulated videos.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/frame/cooldown.h"
#include "app/frame/root_scene.h"
#include "app/frame/window_element.h"
#include "app/prizes/big_win_currency_window.h"
#include "app/host/bridge.h"
#include "app/prizes/lottery_scene.h"
#include "app/prizes/piece_detail_scene.h"
#include "app/prizes/piece_element.h"
#include "app/prizes/piece_list_scene.h"
#include "app/prizes/prize_scenes.h"
#include "app/prizes/slot_machine_scene.h"
#include "tests/app/screen_shot.h"
#include "tests/app/net/client_fixture.h"
#include "tests/app/test_providers.h"

namespace prizetest {

// Stands in for the main menu that the prize scenes go back to.
class MenuStandIn : public app::RootScene {};

inline std::string PieceJson(const std::string& code, int current, int max, const std::string& state = "not_full") {
  return R"({"propCode":")" + code + R"(","name":")" + code + R"(","picture":"","state":")" + state +
         R"(","fragmentPrice":10,"maxFragmentNum":)" + std::to_string(max) + R"(,"currentFragmentNum":)" +
         std::to_string(current) +
         R"(,"previousWinnerName":"Ann","previousWinnerPicture":"","previousDatetime":1699920000,"lotteryPeriod":1})";
}

class PrizesTest : public apptest::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    SetAdOutcome("success");
    engine::Screen::SetSize({1125, 2436});
    engine::Random::Seed(7);
    KnowServerKey();
    app::SlotMachineScene::onlinePieces.clear();
    app::SlotMachineScene::showHand = false;
    app::PieceDetailScene::currentPiece.reset();
    app::PieceDetailScene::currentFrom.clear();
    app::RegisterPrizeScenes();
    app::RootScene::RegisterScene("MainScene",
                                  [](app::RootScene& from) { from.ChangeScene<MenuStandIn>("MainScene"); });
    pump = loop().AddHandler(engine::FrameLoop::Phase::Poll, [] { app::Bridge::Pump(); });
  }
  void TearDown() override {
    loop().RemoveHandler(pump);
    shooter.Reset();
    app::SlotMachineScene::onlinePieces.clear();
    app::PieceDetailScene::currentPiece.reset();
    ClientTest::TearDown();
    unsetenv("WOODSPIN_HOST_AD_OUTCOME");
    qv_reloadSettings();
  }
  static void SetAdOutcome(const char* outcome) {
    setenv("WOODSPIN_HOST_AD_OUTCOME", outcome, 1);
    apptest::UseTestProviders();
    qv_reloadSettings();
  }
  static void SetPieces(const std::vector<app::Piece>& pieces) {
    app::SlotMachineScene::onlinePieces.clear();
    for (auto& p : pieces) app::SlotMachineScene::onlinePieces.push_back(std::make_shared<app::Piece>(p));
  }
  static app::Piece MakePiece(const std::string& code, int current, int max) {
    app::Piece p;
    p.code = code;
    p.name = code;
    p.current = current;
    p.max = max;
    p.price = 10;
    return p;
  }
  // Opens a scene as a scene change would and runs its first frame.
  template <class T>
  T* Open(const std::string& name) {
    engine::Scene& s = scenes().CreateScene(name);
    scenes().SetActiveScene(s);
    T* script = engine::Node::Create("Script", s)->AddComponent<T>();
    Frames(1);
    return script;
  }
  // Changes from the current scene to `name` through the scene registry.
  template <class T>
  T* ChangeTo(const std::string& name) {
    app::RootScene::GetCurrentSceneScript()->ChangeScene(name);
    Frames(2);
    return dynamic_cast<T*>(app::RootScene::GetCurrentSceneScript());
  }
  // Every request sent in a frame is answered before the next frame, as in a repeatable run:
  // how many frames an answer takes must not depend on how busy the machine is. A test that
  // holds the stand-in's answers runs its frames flat out instead.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      if (!holdAnswers) loop().Settle();
      loop().RunHeadlessFrames(1);
    }
  }
  // A few more frames, each after the answers to the last one (not flat out as for a client
  // test: there a slow machine could leave an answer for later).
  void Settle(int frames = 20) { Frames(frames); }
  void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 60))); }
  std::string ActiveScene() { return scenes().activeScene() ? scenes().activeScene()->name() : ""; }
  std::string FrontWindow() {
    auto* s = app::RootScene::GetCurrentSceneScript();
    if (!s || !s->container || !s->container->FrontWindow()) return "";
    return s->container->FrontWindow()->name();
  }
  // Kept as "<name>.png" in $WOODSPIN_SCREENS_DIR when that is set, to be looked at.
  engine::TexturePtr Shot(const std::string& name) { return shooter.Shot(name); }
  struct Rgb {
    int r, g, b;
  };
  static Rgb Pixel(const engine::TexturePtr& t, int x, int y) {
    const uint8_t* p = t->rgba().data() + (static_cast<size_t>(y) * t->width() + x) * 4;
    return {p[0], p[1], p[2]};
  }
  apptest::ScreenShooter shooter;
  int pump = 0;
};

}  // namespace prizetest
