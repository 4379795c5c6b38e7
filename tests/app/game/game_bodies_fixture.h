/*
 * Lets tests try the target, knives and gems together without opening the whole game scene. SetUp
 * resets the shared singletons first, then builds the nodes and wires the animator and the global
 * audio source by hand. Tests add knives and gems, advance with Steps or StepUntil, and read the
 * outcome from the callback counters or the list of played sounds.
 */
#pragma once
// A headless knife-game scene: `root` at (0, 0, 10), the target at (0, 4) under it with the
// real Target behaviour, knives and gems made on demand with pictures drawn in code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/frame/root_scene.h"
#include "app/game/gem.h"
#include "app/game/level_config.h"
#include "app/game/rotation_config.h"
#include "app/game/target.h"
#include "app/game/weapon.h"
#include "app/net/player.h"
#include "app/platform/engine.h"
#include "engine/physics/physics_world.h"
#include "tests/engine/core/engine_fixture.h"

namespace gamebodiestest {

// A knife 24 x 200 pixels at 100 per unit (0.24 x 2 units), its point upwards.
inline engine::SpritePtr KnifeSprite() {
  const int w = 24, h = 200;
  // Four bytes per pixel, all zero at first; only the alpha byte at offset 3 is raised, so the
  // shape lives in the alpha channel alone.
  std::vector<uint8_t> px(w * h * 4, 0);
  for (int y = 0; y < h; ++y) {
    // Integer division widens the half width from 1 in row 0 to 11 in row 29, then 12 for the
    // shaft. Row 15 gives 1 + 165 / 30 = 6, which fills columns 6 to 17.
    int half = y < 30 ? 1 + y * 11 / 30 : 12;  // the point narrows to the top row
    for (int x = 12 - half; x < 12 + half; ++x) px[(y * w + x) * 4 + 3] = 255;
  }
  return engine::Sprite::FromTexture(engine::Texture::FromRgba(w, h, std::move(px)), 100);
}

// At 100 pixels per unit, a diameter of 440 gives a radius of 2.2 units and 44 gives 0.22.
inline engine::SpritePtr DiscSprite(int diameter) {
  std::vector<uint8_t> px(diameter * diameter * 4, 0);
  float r = diameter / 2.0f;
  for (int y = 0; y < diameter; ++y)
    for (int x = 0; x < diameter; ++x) {
      // The added 0.5 measures from the pixel's centre and keeps the disc symmetric: for diameter
      // 44, the first and last columns lie at -21.5 and 21.5.
      float dx = x + 0.5f - r, dy = y + 0.5f - r;
      if (dx * dx + dy * dy <= r * r) px[(y * diameter + x) * 4 + 3] = 255;
    }
  return engine::Sprite::FromTexture(
      engine::Texture::FromRgba(diameter, diameter, std::move(px)), 100);
}

struct Knife {
  engine::NodePtr node;
  app::Weapon* weapon = nullptr;
  int stuck = 0, ended = 0;
};

class GameBodiesTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The plans sit in singletons that outlive a test, so they are reset before the target is
    // added and once more in TearDown.
    ResetPlans();
    root = engine::Node::Create("root");
    root->SetLocalPosition({0, 0, 10});
    targetNode = engine::Node::Create("Target");
    targetNode->SetParent(root.get());
    targetNode->SetLocalPosition({0, 4, 0});
    auto* r = targetNode->AddComponent<engine::SpriteRenderer>();
    r->SetSprite(DiscSprite(440));
    r->SetSortingOrder(1);
    target = targetNode->AddComponent<app::Target>();
    targetAni = targetNode->AddComponent<engine::Animator>();
    targetAni->LoadController("Animations/Target/Target");
    target->targetAni = targetAni;
    sound = engine::Node::Create("GlobalObject");
    app::RootScene::globalAudioSource = sound->AddComponent<engine::AudioSource>();
  }
  void TearDown() override {
    knives.clear();
    // This static pointer refers to a component on `sound`, so it is cleared before the engine is
    // reset and the fixture lets go of that node.
    app::RootScene::globalAudioSource = nullptr;
    engine::Engine::Reset();
    ResetPlans();
    EngineTest::TearDown();
  }
  static void ResetPlans() {
    app::Player::only().level = 1;
    app::LevelConfig::only().stayClockwiseCur = 0;
    app::LevelConfig::only().lastClosewise = false;
    app::RotationConfig::only().TriggerReset();
    app::RotationConfig::only().startClosewise = false;
    // A fixed seed starts the engine's random sequence at the same point for each test.
    engine::Random::Seed(11);
  }

  // A knife waiting at (0, y) under root; the counters follow its callbacks.
  Knife& AddKnife(float y = -7) {
    // Each record has its own heap allocation, so the returned reference and the pointer held by
    // the callbacks stay good when the vector grows.
    auto k = std::make_unique<Knife>();
    k->node = engine::Node::Create("Weapon");
    k->node->SetParent(root.get());
    k->node->SetLocalPosition({0, y, 0});
    k->node->AddComponent<engine::SpriteRenderer>()->SetSprite(KnifeSprite());
    k->weapon = k->node->AddComponent<app::Weapon>();
    Knife* raw = k.get();
    k->weapon->mContinueCallback = [raw] { ++raw->stuck; };
    k->weapon->mEndCallback = [raw] { ++raw->ended; };
    knives.push_back(std::move(k));
    return *raw;
  }

  // `collected` is kept by the callback, so the caller's counter must outlive the gem's use of it.
  // As a child of the target, the gem turns with it.
  engine::NodePtr AddGem(int* collected) {
    auto g = engine::Node::Create("Gem");
    g->SetParent(targetNode.get());
    g->SetLocalPosition({0, 3.2f, 0});
    g->AddComponent<engine::SpriteRenderer>()->SetSprite(DiscSprite(44));
    g->AddComponent<app::Gem>()->castAction = [collected] { ++*collected; };
    return g;
  }

  void Steps(int n) {
    // Counting physics steps avoids relying on a frame of kFixedStep running exactly one step.
    int64_t end = loop().physicsStepCount() + n;
    while (loop().physicsStepCount() < end) loop().RunFrame(engine::FrameLoop::kFixedStep);
  }
  // Runs steps until `done` holds, at most `limit`; returns the steps taken.
  template <class F>
  int StepUntil(F done, int limit = 200) {
    // The condition is tested before each step, so one that already holds returns 0; after the
    // last step it is tested once more, and -1 means it never held.
    for (int i = 0; i < limit; ++i) {
      if (done()) return i;
      Steps(1);
    }
    return done() ? limit : -1;
  }

  // Counts since the audio source was made, so a test that wants one event must compare before and
  // after.
  int WoodSounds() const {
    auto& played = app::RootScene::globalAudioSource->played();
    return static_cast<int>(std::count(played.begin(), played.end(), "Sounds/wood"));
  }

  engine::NodePtr root, targetNode, sound;
  app::Target* target = nullptr;
  engine::Animator* targetAni = nullptr;
  std::vector<std::unique_ptr<Knife>> knives;
};

}  // namespace gamebodiestest
