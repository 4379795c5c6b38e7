/*
 * Checks that the run seed, a generator's name and its instance number fix the numbers it draws,
 * and that the range mapping keeps its bounds. The run seed is static state shared by all
 * generators, so each test sets it before it builds its own.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

using engine::RandomGenerator;

namespace {

// Takes the generator by reference, so each call carries on where the last one stopped.
std::vector<int32_t> Draw(RandomGenerator& g, int n, int32_t range = 1000) {
  std::vector<int32_t> out;
  for (int i = 0; i < n; ++i) out.push_back(g.Next(range));
  return out;
}

TEST(RandomGeneratorTest, TheRunSeedAndTheNameDecideTheSequence) {
  RandomGenerator::SetRunSeed(42);
  // The generator is a temporary, gone when the statement ends, so none of this name is alive when
  // the seed is set again.
  auto first = Draw(*std::make_unique<RandomGenerator>("LevelConfig"), 30);
  RandomGenerator::SetRunSeed(42);
  auto again = Draw(*std::make_unique<RandomGenerator>("LevelConfig"), 30);
  EXPECT_EQ(first, again);
  RandomGenerator::SetRunSeed(42);
  EXPECT_NE(Draw(*std::make_unique<RandomGenerator>("RotationConfig"), 30), first) << "another name";
  RandomGenerator::SetRunSeed(43);
  EXPECT_NE(Draw(*std::make_unique<RandomGenerator>("LevelConfig"), 30), first) << "another seed";
}

TEST(RandomGeneratorTest, DrawsOfOneGeneratorNeverShiftAnother) {
  RandomGenerator::SetRunSeed(7);
  RandomGenerator a("A"), b("B");
  auto alone = Draw(b, 20);
  RandomGenerator::SetRunSeed(7);
  Draw(a, 57);  // extra draws elsewhere
  EXPECT_EQ(Draw(b, 20), alone);
}

TEST(RandomGeneratorTest, EachInstanceOfANameHasItsOwnSequenceAndSettingTheSeedRestartsThem) {
  RandomGenerator::SetRunSeed(9);
  RandomGenerator first("GameScene"), second("GameScene");
  EXPECT_EQ(first.instance(), 0);
  EXPECT_EQ(second.instance(), 1);
  auto a = Draw(first, 20), b = Draw(second, 20);
  EXPECT_NE(a, b) << "re-entering a scene draws new numbers";
  RandomGenerator::SetRunSeed(9);  // live generators start over
  EXPECT_EQ(Draw(first, 20), a);
  EXPECT_EQ(Draw(second, 20), b);
}

TEST(RandomGeneratorTest, RangesHoldTheirBoundsAndReachEveryValue) {
  RandomGenerator::SetRunSeed(1);
  RandomGenerator g("Ranges");
  std::set<int32_t> seen;
  // With 2000 draws from five values, missing one is practically impossible. The upper bound is
  // exclusive for integers, while the float check also accepts the bound itself.
  for (int i = 0; i < 2000; ++i) {
    int32_t v = g.Next(5);
    ASSERT_TRUE(v >= 0 && v < 5) << v;
    seen.insert(v);
    int32_t r = g.Range(-3, 2);
    ASSERT_TRUE(r >= -3 && r < 2) << r;
    float f = g.Range(1.5f, 2.5f);
    ASSERT_TRUE(f >= 1.5f && f <= 2.5f) << f;
  }
  EXPECT_EQ(seen.size(), 5u);
  // An empty or negative range gives 0 instead of failing.
  EXPECT_EQ(g.Next(0), 0);
  EXPECT_EQ(g.Next(-4), 0);
  EXPECT_EQ(g.Range(3, 3), 3);
  EXPECT_EQ(g.Range(4.0f, 4.0f), 4.0f);
  // The span here is 2^32 - 1, too wide for int32_t, so the mapping cannot compute it in signed
  // 32-bit arithmetic.
  int32_t wide = g.Range(INT32_MIN, INT32_MAX);
  EXPECT_LT(wide, INT32_MAX);
}

TEST(RandomGeneratorTest, ThePinnedSequenceIsTheSameOnEveryMachine) {
  // Fixed by the standard's mt19937 and seed_seq and our own range mapping: a change here
  // changes every recorded run.
  RandomGenerator::SetRunSeed(20261223);
  RandomGenerator g("Pinned");
  EXPECT_EQ(Draw(g, 8, 100), (std::vector<int32_t>{42, 64, 98, 56, 76, 80, 58, 1}));
}

}  // namespace
