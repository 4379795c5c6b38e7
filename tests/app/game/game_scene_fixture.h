#pragma once
// The knife game scene on the real engine, headless on the 1125 x 2436 reference screen,
// against a stand-in server on 127.0.0.1 (answers by path, every request kept) and the real
// desktop host with its simulated advertisements.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/frame/cooldown.h"
#include "app/game/game_scene.h"
#include "app/game/gameover_window.h"
#include "app/game/gem.h"
#include "app/game/level_config.h"
#include "app/game/rotation_config.h"
#include "app/game/target.h"
#include "app/game/weapon.h"
#include "app/game/win_window.h"
#include "app/host/bridge.h"
#include "app/net/player.h"
#include "tests/app/net/client_fixture.h"
#include "tests/app/test_providers.h"

namespace gamescenetest {

// Stands in for the main menu that the game scene leaves to.
class MenuStandIn : public app::RootScene {};

class GameSceneTest : public apptest::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    SetAdOutcome("success");
    engine::Screen::SetSize({1125, 2436});
    engine::Random::Seed(5);
    ResetProgress();
    KnowServerKey();
    // No gem unless a test asks for one.
    app::GlobalConfig::targetGemRND = 1'000'000;
    app::RootScene::RegisterScene("MainScene", [](app::RootScene& from) {
      from.ChangeScene<MenuStandIn>("MainScene");
    });
    pump = loop().AddHandler(engine::FrameLoop::Phase::Poll, [] { app::Bridge::Pump(); });
  }
  void TearDown() override {
    loop().RemoveHandler(pump);
    ClientTest::TearDown();
    ResetProgress();
    unsetenv("WOODSPIN_HOST_AD_OUTCOME");
    qv_reloadSettings();
  }
  static void ResetProgress() {
    app::Player::only().level = 1;
    app::Player::only().castCount = 0;
    app::LevelConfig::only().stayClockwiseCur = 0;
    app::LevelConfig::only().lastClosewise = false;
    app::RotationConfig::only().TriggerReset();
    app::GameScene::didBackFromGameScene = false;
  }
  static void SetAdOutcome(const char* outcome) {
    setenv("WOODSPIN_HOST_AD_OUTCOME", outcome, 1);
    apptest::UseTestProviders();
    qv_reloadSettings();
  }

  // Opens the game scene as the main menu would, and runs its first frame.
  app::GameScene* Open(int32_t level = 1) {
    app::Player::only().level = level;
    engine::Scene& s = scenes().CreateScene("GameScene");
    scenes().SetActiveScene(s);
    game = engine::Node::Create("Script", s)->AddComponent<app::GameScene>();
    Frames(1);
    return game;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop().RunHeadlessFrames(1);
  }
  void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 60))); }
  void Steps(int n) {
    int64_t end = loop().physicsStepCount() + n;
    while (loop().physicsStepCount() < end) loop().RunHeadlessFrames(1);
  }

  // Throws the waiting knife and runs until it sticks; false when it glanced or never landed.
  bool ThrowAndStick() {
    app::Weapon* knife = game->weaponBehaviour;
    int before = game->mLevelWeaponIndex + 100 * app::Player::only().level;
    game->WeaponTap();
    for (int i = 0; i < 60; ++i) {
      Steps(1);
      if (game->mLevelWeaponIndex + 100 * app::Player::only().level != before) return true;
      if (knife->isAttachOtherWeapon()) return false;
    }
    return false;
  }
  // The current knife sticks, as the physics would report it (no flight; its collider goes
  // off so that it stays out of the next knife's way).
  void Stick() {
    ASSERT_TRUE(game->weaponBehaviour && game->weaponBehaviour->mContinueCallback);
    game->weaponBehaviour->Skip();
    game->weaponBehaviour->isCast = true;
    auto call = std::move(game->weaponBehaviour->mContinueCallback);
    game->weaponBehaviour->mContinueCallback = nullptr;
    call();
  }
  void Glance() {
    ASSERT_TRUE(game->weaponBehaviour && game->weaponBehaviour->mEndCallback);
    game->weaponBehaviour->Skip();
    game->weaponBehaviour->isCast = true;
    auto call = std::move(game->weaponBehaviour->mEndCallback);
    game->weaponBehaviour->mEndCallback = nullptr;
    call();
  }

  std::string Picture(const std::shared_ptr<app::RootElement>& e) {
    auto* image = e->GetComponent<engine::Image>();
    return image && image->sprite() ? image->sprite()->name() : "";
  }
  float Alpha(int roundSlot) {
    auto indicator = game->levelLayout->children.at(roundSlot)->GetElement("Indicator");
    return indicator->GetComponent<engine::Image>()->color().a;
  }
  int PlayedCount(const std::string& sound) const {
    const auto& played = app::RootScene::globalAudioSource->played();
    return static_cast<int>(std::count(played.begin(), played.end(), sound));
  }
  std::string FrontWindow() {
    auto* s = dynamic_cast<app::GameScene*>(app::RootScene::GetCurrentSceneScript());
    if (!s || !s->container->FrontWindow()) return "";
    return s->container->FrontWindow()->name();
  }
  std::string ActiveScene() { return scenes().activeScene() ? scenes().activeScene()->name() : ""; }

  int pump = 0;
  app::GameScene* game = nullptr;
};

}  // namespace gamescenetest
