// The game's screens drawn offscreen at the reference size, written to build/screenshots/
// for looking at, with a few checks that what a player must see is there.
#include <filesystem>

#include "app/game/boss_level_behaviour.h"
#include "engine/render/renderer.h"
#include "tests/app/game/game_scene_fixture.h"

using namespace app;
using gamescenetest::GameSceneTest;

namespace {

class GameScreensTest : public GameSceneTest {
 protected:
  engine::TexturePtr Shot(const std::string& name) {
    if (!renderer) renderer = engine::Renderer::Offscreen(1125, 2436);
    if (!renderer) return nullptr;
    renderer->DrawScene();
    auto pixels = renderer->ReadPixels();
    std::filesystem::path dir = std::filesystem::path(WOODSPIN_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    if (pixels) pixels->SavePng(dir / (name + ".png"));
    return pixels;
  }
  // The screen pixel under a world node's origin.
  engine::Vec2 OnScreen(engine::Node& node) {
    engine::Mat4 m;
    engine::Vec2 px;
    if (!engine::ScreenSpace::NodeToScreen(node, m) || !engine::ScreenSpace::Project(m, {0, 0}, px)) return {-1, -1};
    return px;
  }
  struct Rgb {
    int r, g, b;
  };
  static Rgb At(const engine::Texture& t, engine::Vec2 p) {
    int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    const uint8_t* c = &t.rgba()[(static_cast<size_t>(y) * t.width() + x) * 4];
    return {c[0], c[1], c[2]};
  }
  void TearDown() override {
    renderer.reset();
    GameSceneTest::TearDown();
  }
  std::unique_ptr<engine::Renderer> renderer;
};

TEST_F(GameScreensTest, LevelOneShowsAWoodenTargetAndTheWaitingKnife) {
  Open(1);
  Steps(40);
  auto shot = Shot("level1");
  ASSERT_NE(shot, nullptr);
  // A spot on the target's face, off its hub: wood, warmer than it is blue.
  engine::Vec2 centre = OnScreen(*game->target->gameObject);
  Rgb wood = At(*shot, {centre.x + 120, centre.y});
  EXPECT_GT(wood.r, wood.b + 40) << wood.r << "," << wood.g << "," << wood.b;
  // The knife's blade is light steel.
  engine::Vec2 knife = OnScreen(*game->weapon->gameObject);
  Rgb blade = At(*shot, {knife.x, knife.y - 60});
  EXPECT_GT(blade.r + blade.g + blade.b, 3 * 150);
}

TEST_F(GameScreensTest, StuckKnivesChipsAndAGem) {
  GlobalConfig::targetGemRND = 1;
  Open(1);
  Steps(5);
  ASSERT_TRUE(game->hasGems);
  ASSERT_TRUE(ThrowAndStick());
  Steps(50);
  ASSERT_TRUE(ThrowAndStick());
  Frames(4);  // the chips of the second knife are in the air
  ASSERT_TRUE(game->hitParticle && game->hitParticle->particleCount() > 0);
  auto shot = Shot("stuck_knives");
  ASSERT_NE(shot, nullptr);
  // The first knife's handle stands out of the rim, turned away from the bottom.
  engine::Node& first = *game->targetScript->attachWeapons.front();
  Rgb handle = At(*shot, OnScreen(first));
  Rgb background = At(*shot, {60, 1500});
  EXPECT_NE(handle.r, background.r);
}

TEST_F(GameScreensTest, BossLevelBanner) {
  Open(5);
  Seconds(0.8);  // well into the banner's show
  ASSERT_TRUE(game->bossLevelBg->active());
  auto shot = Shot("boss_level");
  ASSERT_NE(shot, nullptr);
  // The banner lies over the dimmed target; the dimming darkens the rest of the view.
  auto* banner = game->bossLevelBehaviour->banner();
  ASSERT_NE(banner, nullptr);
  Rgb middle = At(*shot, OnScreen(*banner->gameObject));
  Rgb corner = At(*shot, {40, 1200});
  EXPECT_GT(middle.r + middle.g + middle.b, corner.r + corner.g + corner.b + 60);
}

TEST_F(GameScreensTest, WinWindow) {
  UserConfig::universalCurrency = 100;  // as the start path loads it
  Open(5);
  ASSERT_TRUE(Until([&] { return game->weaponTrigger->button->interactable(); }));
  for (int i = 0; i < 5; ++i) Stick();
  ASSERT_TRUE(Until([&] { return FrontWindow() == "WinWindow"; }));
  Frames(40);
  ASSERT_NE(Shot("win_window"), nullptr);
}

TEST_F(GameScreensTest, GameoverWindow) {
  Open(2);
  Stick();
  Glance();
  Seconds(0.2);
  ASSERT_EQ(FrontWindow(), "GameoverWindow");
  Frames(60);
  ASSERT_NE(Shot("gameover_window"), nullptr);
}

}  // namespace
