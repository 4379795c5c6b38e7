#include "common/request_key.h"

#include <gtest/gtest.h>

namespace {

TEST(RequestKey, IsMd5TailInLowerCaseFollowedByTheTime) {
  // MD5("1700000000") = 24920DECF83F6960B80F737A28EEAFC1
  EXPECT_EQ(common::RequestKeyFor(1700000000), "eeafc11700000000");
  EXPECT_EQ(common::RequestKeyFor(1).size(), 16u);
}

TEST(RequestKey, ReadsBackOnlyKeysMadeFromTheClock) {
  // 1700000006 hashes to a tail of digits only ("038623"): the key is all digits.
  EXPECT_EQ(common::RequestKeyFor(1700000006), "0386231700000006");
  for (std::int64_t t : {1700000000LL, 1700000006LL, 1766491200LL, 999999999LL, 42LL}) {
    EXPECT_EQ(common::RequestKeyTime(common::RequestKeyFor(t), t).value_or(-1), t);
  }
  const char* bad[] = {
      "eeafc21700000000",   // hex tail changed
      "EEAFC11700000000",   // upper case
      "eeafc1170000000",    // too short
      "eeafc117000000000",  // too long
      "abcdefabcdefabcd",   // no time at all
  };
  for (const char* key : bad) EXPECT_FALSE(common::RequestKeyTime(key, 1700000000)) << key;
}

TEST(RequestKey, AnAmbiguousKeyReadsAsTheTimeNearestTheClock) {
  // MD5("1798027395") ends in "?22288": the last five hash digits and the time also make a
  // 15-digit time that fits, since the one hash character left over happens to match.
  const std::string key = common::RequestKeyFor(1798027395);
  ASSERT_EQ(key.substr(1, 5), "22288");
  ASSERT_EQ(common::RequestKeyFor(222881798027395), key);
  EXPECT_EQ(common::RequestKeyTime(key, 1798027395 + 30).value_or(-1), 1798027395);
  EXPECT_EQ(common::RequestKeyTime(key, 222881798027000).value_or(-1), 222881798027395);
}

}  // namespace
