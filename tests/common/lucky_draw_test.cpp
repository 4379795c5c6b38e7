// The published draw function, pinned to values worked out by hand (Python's hashlib/hmac and
// the openssl command line), so a change to it cannot pass unnoticed.
#include "common/lucky_draw.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Returns raw bytes 0 to 31; the string holds a zero byte first, so its length must come from
// size(), not from a terminator.
std::string CountingSeed() {
  std::string seed;
  for (int i = 0; i < 32; ++i) seed.push_back(static_cast<char>(i));
  return seed;
}

// The same 32 bytes as 64 hex digits. LuckyDrawHolds takes the seed in this form, while
// LuckyNumber and LuckyCommitment take the raw bytes.
const char* kCountingSeedHex = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
const char* kCountingCommitment = "630dcd2966c4336691125448bbb25b4ff412a49c732db2c8abc1b8581bd710dd";

TEST(LuckyDrawTest, MatchesTheValuesWorkedOutByHand) {
  EXPECT_EQ(common::LuckyCommitment(CountingSeed()), kCountingCommitment);
  struct Case { std::int64_t period, limit, number; };
  // Numbers run from 1 to limit + 1, so a limit of 48 allows 1 to 49 and a limit of 0 leaves only
  // 1.
  for (const Case& c : {Case{17, 48, 30}, Case{1, 36, 15}, Case{123456, 0, 1}}) {
    EXPECT_EQ(common::LuckyNumber(CountingSeed(), c.period, c.limit), c.number) << c.period;
  }
}

TEST(LuckyDrawTest, APublishedDrawHoldsOnlyWithItsOwnSeedNumberAndPeriod) {
  EXPECT_TRUE(common::LuckyDrawHolds(kCountingSeedHex, kCountingCommitment, 17, 48, 30));
  std::string upper = kCountingCommitment;
  // The cast to unsigned char is needed because toupper is undefined for negative char values.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_TRUE(common::LuckyDrawHolds(kCountingSeedHex, upper, 17, 48, 30));

  std::string otherSeed = kCountingSeedHex;
  // Turns the last byte from 0x1f into 0x10. The seed is still valid hex of full length, so only
  // its commitment can give it away.
  otherSeed[63] = '0';
  struct Case { const char* name; std::string seed, commitment; std::int64_t period, limit, number; };
  const Case refused[] = {
      {"other number", kCountingSeedHex, kCountingCommitment, 17, 48, 31},
      {"other period", kCountingSeedHex, kCountingCommitment, 18, 48, 30},
      {"other seed", otherSeed, kCountingCommitment, 17, 48, 30},
      {"short seed", std::string(kCountingSeedHex).substr(2), kCountingCommitment, 17, 48, 30},
      {"not hex", std::string(64, 'x'), kCountingCommitment, 17, 48, 30},
      {"empty commitment", kCountingSeedHex, "", 17, 48, 30},
      {"negative range", kCountingSeedHex, kCountingCommitment, 17, -1, 0},
  };
  for (const Case& c : refused) {
    EXPECT_FALSE(common::LuckyDrawHolds(c.seed, c.commitment, c.period, c.limit, c.number)) << c.name;
  }
}

TEST(LuckyDrawTest, EveryNumberOfTheRangeCanBeDrawnAndNoOther) {
  std::string seed = common::NewLuckySeed();
  ASSERT_EQ(seed.size(), common::kLuckySeedBytes);
  // 38 slots let the numbers 1 to 37 index directly; slot 0 stays unused.
  std::vector<int> seen(38, 0);
  for (std::int64_t period = 1; period <= 2000; ++period) {
    std::int64_t n = common::LuckyNumber(seed, period, 36);
    // These must be ASSERTs: they end the test before a number out of range is used as an index.
    ASSERT_GE(n, 1);
    ASSERT_LE(n, 37);
    ++seen[static_cast<std::size_t>(n)];
  }
  // The seed is new on each run, yet 2000 draws over 37 numbers average 54 each, so an even draw
  // practically never misses one.
  for (int n = 1; n <= 37; ++n) EXPECT_GT(seen[static_cast<std::size_t>(n)], 0) << n;
}

}  // namespace
