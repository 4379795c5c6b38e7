// The day a daily rule counts in is fixed per account. Found against the landed server:
// signing in with one zone and then another gave two check-ins at one instant and doubled
// every daily cap.

#include "server/economy/account_day.h"
#include "tests/server/server_fixture.h"

#include <set>

namespace server_test {
namespace {

using server::economy::AccountDay;
using server::economy::AskForZone;
using server::economy::DayRule;

// Walks an account through `hours` hours in steps of 10 minutes, asking for `zones` in turn
// every `switchEvery` hours, and checks that its day never goes back, never skips, and starts
// no more often than once in 24 hours.
void ExpectNoDayGained(int startTz, const std::vector<int>& zones, int switchEvery, int hours) {
  const std::int64_t start = 1767225600 + 3 * 3600;  // some hour on a Thursday, UTC
  DayRule rule;
  rule.tz = startTz;
  std::int64_t day = AccountDay(rule, start), dayStarted = start - 86400;
  std::size_t next = 0;
  int days = 1;
  for (std::int64_t t = start; t <= start + hours * 3600; t += 600) {
    if ((t - start) % (switchEvery * 3600) == 0 && !zones.empty()) {
      rule = AskForZone(rule, zones[next++ % zones.size()], t);
    }
    std::int64_t now = AccountDay(rule, t);
    ASSERT_GE(now, day) << "the day went back at " << t;
    ASSERT_LE(now, day + 1) << "a day was skipped at " << t;
    if (now == day + 1) {
      ASSERT_GE(t - dayStarted, 86400 - 600) << "a day shorter than 24 hours ended at " << t;
      dayStarted = t;
      ++days;
    }
    day = now;
  }
  EXPECT_LE(days, hours / 24 + 2);
}

TEST(AccountDayTest, ZoneSwitchesNeverGainADay) {
  struct Case {
    const char* name;
    int startTz;
    std::vector<int> zones;
    int switchEvery;
  };
  const Case cases[] = {
      {"no switch", 8, {}, 1},
      {"east once", -5, {8}, 1000},
      {"west once", 8, {-5}, 1000},
      {"the widest jump east", -12, {14}, 1000},
      {"the widest jump west", 14, {-12}, 1000},
      {"back and forth every hour", 0, {14, -12}, 1},
      {"back and forth every 5 hours", 3, {-12, 14, 0}, 5},
      {"round the world", 0, {3, 6, 9, 12, -9, -6, -3, 0}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectNoDayGained(c.startTz, c.zones, c.switchEvery, 24 * 12);
  }
}

TEST(AccountDayTest, ANewZoneTakesEffectOnALaterDay) {
  DayRule rule;
  rule.tz = 0;
  const std::int64_t noon = 1767225600 + 12 * 3600;  // 12:00 UTC
  const std::int64_t today = AccountDay(rule, noon);
  // At noon UTC it is already tomorrow at +14; the account stays on today until its midnight.
  DayRule asked = AskForZone(rule, 14, noon);
  EXPECT_EQ(AccountDay(asked, noon), today);
  EXPECT_EQ(AccountDay(asked, noon + 12 * 3600 - 1), today);
  EXPECT_EQ(AccountDay(asked, noon + 12 * 3600), today + 1);
  // The same zone again cancels a pending change.
  DayRule cancelled = AskForZone(asked, 0, noon + 60);
  EXPECT_FALSE(cancelled.pendingTz);
  EXPECT_EQ(AccountDay(cancelled, noon + 12 * 3600), today + 1);
}

class ZoneSwitchTest : public ServerTest {};

TEST_F(ZoneSwitchTest, SigningInFromAnotherZoneGivesNoSecondCheckinOrDraw) {
  const Json checkin = {{"rewardType", "check_in"}, {"rewardParam", {{"isAd", false}}}};
  const Json wheel = {{"rewardType", "lucky_wheel"}, {"rewardParam", {{"isAd", false}}}};
  TestClient client(port, clock, "device-zones");
  client.tz = "-12";
  ASSERT_EQ(client.Login().status, 200);
  int checkins = 0, draws = 0;
  // Two days, a sign-in every three hours from the zone furthest from the last one.
  for (int step = 0; step < 16; ++step) {
    client.tz = step % 2 == 0 ? "+14" : "-12";
    ASSERT_EQ(client.Login().status, 200);
    if (client.Post("reward/real_time_reward", checkin).status == 200) ++checkins;
    if (client.Post("reward/real_time_reward", wheel).status == 200) ++draws;
    clock.Advance(3 * 3600);
  }
  EXPECT_LE(checkins, 3);
  EXPECT_LE(draws, 3);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ledger WHERE user_id = ? AND reason = 'check_in'", {client.uid}), checkins);
}

}  // namespace
}  // namespace server_test
