/*
 * Checks what LevelConfig hands out for a given player level: weapon count, base speed, pictures
 * and turning direction. The config and the player are shared single objects, so the fixture puts
 * back the level, the run counter, the last direction and the random seed, and the tests then
 * write a level straight into the player and ask again. Direction has memory: GetClockwise moves
 * the counter and the last direction on, so an expected sequence holds only from a known start.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/game/level_config.h"
#include "app/net/player.h"
#include "app/platform/engine.h"

namespace app {
namespace {

class LevelConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Player::only().level = 1;
    config.stayClockwiseCur = 0;
    config.lastClosewise = false;
    engine::Random::Seed(20261223);
  }
  void TearDown() override { Player::only().level = 1; }

  LevelConfig& config = LevelConfig::only();
};

TEST_F(LevelConfigTest, WeaponsAndSpeedByLevel) {
  // Weapons are 4 plus one per five full levels: 99 / 5 = 19 gives 23. Speed climbs 0.3 a level
  // within a block of five, the fifth level jumps by 0.9, and the next block starts 0.3 above the
  // last one's start: 1.8 at level 1, 2.7 at 4, 3.6 at 5, then 2.1 at 6.
  struct Case {
    int32_t level, weapons;
    float speed;
  } cases[] = {
      {1, 4, 1.8f},  {2, 4, 2.1f},  {4, 4, 2.7f},  {5, 5, 3.6f},  {6, 5, 2.1f},
      {9, 5, 3.0f},  {10, 6, 3.9f}, {11, 6, 2.4f}, {14, 6, 3.3f}, {15, 7, 4.2f},
      {16, 7, 2.7f}, {20, 8, 4.5f}, {99, 23, 8.4f},
  };
  for (const Case& c : cases) {
    Player::only().level = c.level;
    EXPECT_EQ(config.level(), c.level);
    EXPECT_EQ(config.GetWeapons(), c.weapons) << "level " << c.level;
    EXPECT_NEAR(config.GetSpeed(), c.speed, 1e-5f) << "level " << c.level;
  }
}

TEST_F(LevelConfigTest, LevelsWhoseDirectionAlternates) {
  std::set<int32_t> alternating;
  for (int32_t L = 1; L <= 30; ++L) {
    Player::only().level = L;
    if (config.ResetRotationPlan()) alternating.insert(L);
  }
  std::set<int32_t> expected = {5, 9, 10, 13, 14, 15, 17, 18, 19, 20};
  for (int32_t L = 21; L <= 30; ++L) expected.insert(L);
  EXPECT_EQ(alternating, expected);
}

TEST_F(LevelConfigTest, RunLengthOfADirection) {
  const std::pair<int32_t, int32_t> cases[] = {{1, 2}, {9, 2}, {10, 1}, {19, 1}, {20, 1}, {45, 1}};
  for (auto [level, run] : cases) {
    Player::only().level = level;
    EXPECT_EQ(config.GetStayClosewiseNum(), run) << "level " << level;
  }
}

// The direction sequence from a fresh start; 'F' false, 'T' true.
std::string Directions(LevelConfig& config, int calls) {
  std::string seq;
  for (int i = 0; i < calls; ++i) seq += config.GetClockwise() ? 'T' : 'F';
  return seq;
}

TEST_F(LevelConfigTest, AlternationSequence) {
  EXPECT_EQ(Directions(config, 9), "FFTTFFTTF");

  // Puts the counter and last direction back, and the level to 1 as well, so the new level has to
  // be set after it.
  SetUp();
  Player::only().level = 10;
  EXPECT_EQ(Directions(config, 6), "FTFTFT");

  // Reaching level 10 while the counter stands at 2: the next call flips at once.
  SetUp();
  Player::only().level = 9;
  EXPECT_EQ(Directions(config, 2), "FF");
  EXPECT_EQ(config.stayClockwiseCur, 2);
  Player::only().level = 10;
  EXPECT_TRUE(config.GetClockwise());
  // The flipping call counts as the first of the new run, so the counter stands at 1 and not 0.
  // With a run length of 1 the next call flips again.
  EXPECT_EQ(config.stayClockwiseCur, 1);
  EXPECT_EQ(Directions(config, 2), "FT");
}

TEST_F(LevelConfigTest, PicturesByLevel) {
  struct Case {
    int32_t level;
    std::set<int32_t> targets;
    const char* background;
  } cases[] = {
      {1, {0}, "Textures/main_bg"},        {4, {0}, "Textures/main_bg"},
      {5, {3, 4}, "Textures/game_bg_2"},   {6, {0}, "Textures/main_bg"},
      {10, {1, 2}, "Textures/game_bg_1"},  {15, {3, 4}, "Textures/game_bg_2"},
      {20, {1, 2}, "Textures/game_bg_1"},  {25, {3, 4}, "Textures/game_bg_2"},
      {30, {1, 2}, "Textures/game_bg_1"},
  };
  for (const Case& c : cases) {
    Player::only().level = c.level;
    std::set<int32_t> numbers;
    std::set<std::string> names, expectedNames;
    // Levels with two candidate pictures may answer differently from call to call, so the answers
    // go into sets: the test fixes which pictures can occur, not their order.
    for (int i = 0; i < 64; ++i) {
      numbers.insert(config.GetTargetSpriteNumber());
      names.insert(config.GetTargetSpriteName());
    }
    for (int32_t n : c.targets) expectedNames.insert("Textures/Targets/" + std::to_string(n));
    EXPECT_EQ(numbers, c.targets) << "level " << c.level;
    EXPECT_EQ(names, expectedNames) << "level " << c.level;
    EXPECT_EQ(config.GetBgSpriteName(), c.background) << "level " << c.level;
  }
}

}  // namespace
}  // namespace app
