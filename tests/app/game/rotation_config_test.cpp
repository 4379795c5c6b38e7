/*
 * Drives RotationConfig one GetRotationZ call at a time and checks the signed angle that comes
 * back. A call without a plan first draws one, with speed, kind and direction, and then takes its
 * first step; later calls follow that plan until it ends and clears hasPlan. At alternating levels
 * the direction comes from LevelConfig, whose counter and last direction are shared state, so the
 * fixture resets both objects. Tests either let the level draw a plan or write one in with
 * StartPlan.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/game/level_config.h"
#include "app/game/rotation_config.h"
#include "app/net/player.h"
#include "app/platform/engine.h"

namespace app {
namespace {

class RotationConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Player::only().level = 1;
    LevelConfig::only().stayClockwiseCur = 0;
    LevelConfig::only().lastClosewise = false;
    rotation.TriggerReset();
    // TriggerReset drops the plan but leaves this direction as it is, so it needs its own reset.
    rotation.startClosewise = false;
    engine::Random::Seed(7);
  }
  void TearDown() override { Player::only().level = 1; }

  // Starts a plan of the given kind by hand, as a draw would leave it.
  void StartPlan(int32_t index, float speed, bool clockwise) {
    // Clears the progress of the plan before, which would otherwise make the new one begin partway
    // through. Setting hasPlan afterwards keeps GetRotationZ from drawing a plan over this one.
    rotation.TriggerReset();
    rotation.hasPlan = true;
    rotation.planIndex = index;
    rotation.planSpeed = speed;
    rotation.clockwise = clockwise;
  }

  RotationConfig& rotation = RotationConfig::only();
};

TEST_F(RotationConfigTest, PlanKindsAndSpeedsDrawnByLevel) {
  // No speeds listed: every plan runs at the level's base speed.
  struct Case {
    int32_t level;
    std::set<int32_t> kinds;
    std::set<float> speeds;
  } cases[] = {
      {1, {0}, {}},
      {4, {0}, {}},
      {5, {1, 2}, {}},
      {6, {1, 2, 3}, {}},
      {9, {1, 2, 3}, {}},
      {10, {3, 4}, {}},
      {11, {1, 2, 3, 4}, {}},
      {14, {1, 2, 3, 4}, {}},
      {15, {0, 1, 2, 3, 4}, {}},
      {16, {0, 1, 2, 3, 4}, {1.0f, 2.0f, 3.0f}},
      {40, {0, 1, 2, 3, 4}, {1.0f, 2.0f, 3.0f}},
  };
  for (const Case& c : cases) {
    Player::only().level = c.level;
    const std::set<float> expectedSpeeds =
        c.speeds.empty() ? std::set<float>{LevelConfig::only().GetSpeed()} : c.speeds;
    std::set<int32_t> kinds;
    std::set<float> speeds;
    // Enough draws to meet every kind: with five equally likely kinds, the chance of missing one
    // in 200 draws is below 1e-18.
    for (int i = 0; i < 200; ++i) {
      // Needed for each draw, since a plan goes on over many steps and kind 0 does not end by
      // itself.
      rotation.TriggerReset();
      const float step = rotation.GetRotationZ();
      EXPECT_TRUE(rotation.hasPlan);
      EXPECT_FLOAT_EQ(std::abs(step), rotation.planSpeed);
      kinds.insert(rotation.planIndex);
      speeds.insert(rotation.planSpeed);
    }
    EXPECT_EQ(kinds, c.kinds) << "level " << c.level;
    EXPECT_EQ(speeds, expectedSpeeds) << "level " << c.level;
  }
}

TEST_F(RotationConfigTest, AboveLevel15TheSpeedIsDrawnBeforeTheKind) {
  Player::only().level = 16;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    engine::RandomGenerator::SetRunSeed(seed);
    engine::RandomGenerator twin("RotationConfig", 0);  // draws what the plans draw
    // Next(3) gives 0 to 2, so the speed is 1 to 3. The order of these two draws is the point of
    // the test: with the kind first, both values would come from other places in the stream.
    const int32_t speed = 1 + twin.Next(3);
    const int32_t kind = twin.Next(5);
    rotation.TriggerReset();
    rotation.GetRotationZ();
    EXPECT_EQ(rotation.planSpeed, static_cast<float>(speed)) << "seed " << seed;
    EXPECT_EQ(rotation.planIndex, kind) << "seed " << seed;
  }
}

// The sign of the first step of each new plan: '+' or '-'.
std::string PlanDirections(RotationConfig& rotation, int plans) {
  std::string signs;
  for (int i = 0; i < plans; ++i) {
    rotation.TriggerReset();
    // A plan's first step goes forward, never back, so its sign is the plan's direction.
    signs += rotation.GetRotationZ() > 0 ? '+' : '-';
  }
  return signs;
}

TEST_F(RotationConfigTest, DirectionFromStartClosewiseOrTheAlternation) {
  // Levels 1 and 16 do not alternate and follow startClosewise. Levels 5, 9 and 17 ignore it and
  // take the direction from LevelConfig, starting with false: runs of two below level 10
  // ("--++--"), runs of one from there on ("-+-+-+").
  struct Case {
    int32_t level;
    bool startClosewise;
    const char* signs;
  } cases[] = {
      {1, false, "------"}, {1, true, "++++++"},   {16, true, "++++++"},
      {16, false, "------"}, {5, true, "--++--"},  {17, true, "-+-+-+"},
      {9, false, "--++--"},
  };
  for (const Case& c : cases) {
    // The alternation would otherwise carry on from the previous row. It also sets the level to 1,
    // so the row's level comes after it.
    SetUp();
    Player::only().level = c.level;
    rotation.startClosewise = c.startClosewise;
    EXPECT_EQ(PlanDirections(rotation, 6), c.signs) << "level " << c.level;
  }
}

TEST_F(RotationConfigTest, ResetClosewiseDrawsBothDirections) {
  std::set<bool> seen;
  for (int i = 0; i < 64; ++i) {
    rotation.ResetClosewise();
    seen.insert(rotation.startClosewise);
  }
  EXPECT_EQ(seen.size(), 2u);
}

// Runs a plan to its end and counts its steps: forward (+s), back (-s), and the extra steps
// at +s after the forward part; the step that ends the plan is +s and counted apart.
TEST_F(RotationConfigTest, PlansStepByStep) {
  // Forward and back parts end at the first step that reaches an angle, so their step counts
  // depend on speed. Kind 1 at 2.1 needs 58 steps forward, as 57 give 119.7 and 58 give 121.8, and
  // 10 back, as 9 give 18.9 and 10 give 21. Kind 2 goes back 29 steps, or 60.9. The extra part of
  // kinds 3 and 4 is a fixed number of steps, 30 or 60, at any speed listed here.
  struct Case {
    int32_t kind;
    float speed;
    int forward, back, extra;
  } cases[] = {
      {1, 2.1f, 58, 10, 0},  {2, 2.1f, 58, 29, 0},  {3, 2.1f, 22, 0, 30}, {4, 2.1f, 258, 0, 60},
      {1, 1.0f, 120, 20, 0}, {2, 3.0f, 40, 20, 0},  {3, 3.9f, 12, 0, 30}, {4, 3.0f, 180, 0, 60},
  };
  for (const Case& c : cases) {
    for (bool clockwise : {true, false}) {
      SCOPED_TRACE("kind " + std::to_string(c.kind) + " speed " + std::to_string(c.speed) +
                   (clockwise ? " clockwise" : " counter-clockwise"));
      StartPlan(c.kind, c.speed, clockwise);
      const float s = clockwise ? c.speed : -c.speed;
      std::string got, expected;
      expected += std::string(c.forward, 'F') + std::string(c.back, 'B') +
                  std::string(c.extra, 'F') + 'E';
      // The bound stops a plan that never ends; the longest row takes 258 + 60 + 1 = 319 steps.
      for (int i = 0; i < 2000 && rotation.hasPlan; ++i) {
        const float step = rotation.GetRotationZ();
        ASSERT_TRUE(step == s || step == -s) << step;
        // hasPlan is read after the call, because the call that returns the last step also clears
        // the plan. A last step in the wrong direction becomes '?', which matches nothing in the
        // expected string.
        got += !rotation.hasPlan ? (step == s ? 'E' : '?') : (step == s ? 'F' : 'B');
      }
      EXPECT_EQ(got, expected);
    }
  }
}

TEST_F(RotationConfigTest, Level6Plan1AndTheNextDraw) {
  Player::only().level = 6;
  StartPlan(1, LevelConfig::only().GetSpeed(), true);
  for (int i = 0; i < 58; ++i) ASSERT_FLOAT_EQ(rotation.GetRotationZ(), 2.1f) << "step " << i;
  for (int i = 0; i < 10; ++i) ASSERT_FLOAT_EQ(rotation.GetRotationZ(), -2.1f) << "bounce " << i;
  EXPECT_FLOAT_EQ(rotation.GetRotationZ(), 2.1f);
  EXPECT_FALSE(rotation.hasPlan);
  // The ending step leaves no progress behind, so the plan drawn next begins at zero.
  EXPECT_EQ(rotation.currentRotate, 0.0f);
  EXPECT_EQ(rotation.currentBounceRotate, 0.0f);

  rotation.GetRotationZ();
  EXPECT_TRUE(rotation.hasPlan) << "the next step draws a new plan";
  EXPECT_GE(rotation.planIndex, 1);
  EXPECT_LE(rotation.planIndex, 3);
}

TEST_F(RotationConfigTest, KindZeroRunsUntilReset) {
  StartPlan(0, 1.8f, false);
  // 5000 steps of 1.8 make 9000 degrees, far beyond the angles at which the other kinds turn back
  // or end.
  for (int i = 0; i < 5000; ++i) ASSERT_FLOAT_EQ(rotation.GetRotationZ(), -1.8f);
  EXPECT_TRUE(rotation.hasPlan);
  StartPlan(7, 1.8f, true);
  EXPECT_EQ(rotation.GetRotationZ(), 0.0f) << "an unknown kind does not turn";
}

TEST_F(RotationConfigTest, ResetInTheMiddleOfABounceDrawsANewPlan) {
  Player::only().level = 6;
  for (bool viaResetPlan : {false, true}) {
    SCOPED_TRACE(viaResetPlan ? "ResetPlan" : "TriggerReset");
    StartPlan(2, 2.1f, true);
    // At 2.1 a step the forward part takes 58 steps, so 65 steps are 7 into the 29 of the way
    // back.
    for (int i = 0; i < 65; ++i) rotation.GetRotationZ();
    ASSERT_GT(rotation.currentBounceRotate, 0.0f) << "not bouncing yet";
    viaResetPlan ? rotation.ResetPlan() : rotation.TriggerReset();
    EXPECT_FALSE(rotation.hasPlan);
    EXPECT_EQ(rotation.currentRotate, 0.0f);
    EXPECT_EQ(rotation.currentBounceRotate, 0.0f);
    EXPECT_EQ(rotation.currentTimes, 0);

    const float step = rotation.GetRotationZ();
    EXPECT_TRUE(rotation.hasPlan);
    EXPECT_FLOAT_EQ(std::abs(step), 2.1f);
    // Progress is kept as a size without sign, so it reads 2.1 after one step in either direction.
    EXPECT_FLOAT_EQ(rotation.currentRotate, 2.1f) << "the new plan starts from its beginning";
    EXPECT_EQ(rotation.currentBounceRotate, 0.0f);
  }
}

}  // namespace
}  // namespace app
