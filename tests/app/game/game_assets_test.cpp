// What the game scene loads by name exists and is what the scene expects of it.
#include "tests/app/game/game_scene_fixture.h"

using gamescenetest::GameSceneTest;

namespace {

TEST_F(GameSceneTest, EveryPictureControllerAndTemplateTheSceneNamesLoads) {
  for (int n = 0; n <= 4; ++n) {
    auto target = engine::Sprite::Load("Textures/Targets/" + std::to_string(n));
    ASSERT_NE(target, nullptr) << n;
    // Drawn wider than the collider (radius 2.2), so stuck knives sink into the wood, and
    // reaching out to the gem on its rim (placed 3.2 from the centre, 0.8 across).
    float drawnRadius = target->texture()->width() / target->pixelsPerUnit() / 2;
    EXPECT_GT(drawnRadius, 2.5f) << n;
    EXPECT_LT(drawnRadius, 3.2f - 0.4f + 0.05f) << n;
  }
  for (const char* p : {"Textures/main_bg", "Textures/game_bg_1", "Textures/game_bg_2", "Textures/miss_mask",
                        "Textures/game_skip", "Textures/knife_on", "Textures/knife_off", "Textures/boss_level",
                        "Textures/currency_44", "Textures/white_square", "Textures/Weapons/default"})
    EXPECT_NE(engine::Sprite::Load(p), nullptr) << p;

  auto miss = engine::AnimatorController::Load("Animations/Miss/Miss");
  ASSERT_NE(miss, nullptr);
  EXPECT_EQ(miss->parameters().count("missTrigger"), 1u);

  for (const char* p : {"Particles/Hit", "Particles/GemBroken"}) {
    engine::NodePtr effect = engine::ObjectTemplate::Instantiate(p, nullptr);
    ASSERT_NE(effect, nullptr) << p;
    auto* particles = effect->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(particles, nullptr) << p;
    EXPECT_FALSE(particles->settings().playOnAwake) << p << " waits for its moment";
    EXPECT_FALSE(particles->settings().loop) << p;
    EXPECT_NE(particles->sprite(), nullptr) << p;
  }
}

TEST_F(GameSceneTest, AMissFlashesTheScreenRedAndFadesAway) {
  Open(1);
  game->MissTrigger();
  Frames(4);
  EXPECT_GT(game->miss->image->color().a, 0.5f);
  Seconds(0.5);
  EXPECT_NEAR(game->miss->image->color().a, 0, 1e-3);
}

}  // namespace
