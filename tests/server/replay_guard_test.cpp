#include "server/http/replay_guard.h"

#include <gtest/gtest.h>

namespace {

TEST(ReplayGuard, RefusesRepeatsUntilTheirRequestWouldBeStale) {
  server::http::ReplayGuard guard;
  EXPECT_TRUE(guard.FirstTime("key-a", 1300, 1000));
  EXPECT_TRUE(guard.FirstTime("key-b", 1100, 1000));
  EXPECT_FALSE(guard.FirstTime("key-a", 1300, 1050));
  // key-b's request is stale after 1100: it is forgotten, key-a is still remembered.
  EXPECT_TRUE(guard.FirstTime("key-c", 1400, 1200));
  EXPECT_EQ(guard.Size(), 2u);
  EXPECT_FALSE(guard.FirstTime("key-a", 1300, 1299));
  EXPECT_TRUE(guard.FirstTime("key-a", 1600, 1301));
}

}  // namespace
