// Abuse limits from the settings, each with its refusal code. Found against the landed server:
// events were stored for anyone without limit (300 rows of 4 KB in 0.4 s from uid 0), signed
// GETs could be sent at any rate, and five fake accounts entering one code took a player from
// 650 to 3150 gems.

#include "tests/server/server_fixture.h"

namespace server_test {
namespace {

class LimitsTest : public ServerTest {
 protected:
  void Adjust(server::Settings& s) override {
    s.limits.eventsPerMinutePerAddress = 20;
    s.limits.eventsPerMinutePerPlayer = 10;
    s.limits.eventsPerDayPerPlayer = 15;
    s.limits.getsPerMinutePerAddress = 30;
    s.limits.writesPerMinutePerPlayer = 8;
    s.limits.invitationRewardsPerDay = 2;
  }
  std::int64_t Events() { return Scalar("SELECT COUNT(*) FROM events"); }
  // Daily counts must not meet a UTC midnight in the middle of a test.
  void AwayFromMidnight() {
    if (86400 - clock.Now() % 86400 < 3600) clock.Advance(7200);
  }
};

TEST_F(LimitsTest, AnEventFloodIsCutOffPerAddressPerPlayerAndPerDay) {
  AwayFromMidnight();
  TestClient anonymous(port, clock, "device-flood");
  int stored = 0, limited = 0;
  for (int i = 0; i < 300; ++i) {
    Reply reply = anonymous.Post("app/event", {{"eventCode", "SHOP_GO_BETTING"}, {"content", std::string(1000, 'x')}}, false);
    if (reply.status == 200) ++stored;
    if (reply.status == 429 && reply.Code() == "RATE.LIMITED") ++limited;
  }
  EXPECT_EQ(stored, 20);
  EXPECT_EQ(limited, 280);
  EXPECT_EQ(Events(), 20);
  // Too large is refused whatever the rate.
  clock.Advance(60);
  Reply large = anonymous.Post("app/event", {{"eventCode", "X"}, {"content", std::string(2001, 'x')}}, false);
  EXPECT_EQ(large.status, 413);
  EXPECT_EQ(large.Code(), "EVENT.TOO.LARGE");

  // A signed-in player: at most 10 a minute, 15 a day.
  auto player = SignedIn("device-P");
  int accepted = 0;
  for (int minute = 0; minute < 3; ++minute) {
    clock.Advance(60);
    for (int i = 0; i < 12; ++i) {
      Reply reply = player->Post("app/event", {{"eventCode", "E" + std::to_string(i)}}, false);
      if (reply.status == 200) ++accepted;
      else EXPECT_TRUE(reply.Code() == "RATE.LIMITED" || reply.Code() == "EVENT.LIMIT.REACHED") << reply.body;
    }
  }
  EXPECT_EQ(accepted, 15);
  clock.Advance(60);
  EXPECT_EQ(player->Post("v2/event", {{"eventCode", "late"}}).Code(), "EVENT.LIMIT.REACHED");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM events WHERE user_id = ?", {player->uid}), 15);
}

TEST_F(LimitsTest, SignedGetsAndWritesAreRateLimited) {
  auto client = SignedIn("device-A");
  int ok = 0, limited = 0;
  for (int i = 0; i < 40; ++i) {
    Reply reply = client->Get("user_prop/get_user_props");
    if (reply.status == 200) ++ok;
    if (reply.status == 429 && reply.Code() == "RATE.LIMITED") ++limited;
  }
  EXPECT_EQ(ok, 30);
  EXPECT_EQ(limited, 10);
  clock.Advance(60);
  EXPECT_EQ(client->Get("user_prop/get_user_props").status, 200);

  // Writes of one player.
  ok = 0;
  for (int i = 0; i < 12; ++i) {
    Reply reply = client->Post("feedback", {{"feedback", "note " + std::to_string(i)}});
    if (reply.status == 200) ++ok;
    else EXPECT_EQ(reply.Code(), "RATE.LIMITED");
  }
  EXPECT_EQ(ok, 8);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM feedback"), 8);
}

TEST_F(LimitsTest, AnInviterIsPaidForSoManyInviteesADay) {
  AwayFromMidnight();
  auto inviter = SignedIn("device-inviter");
  const std::int64_t before = Scalar("SELECT balance FROM users WHERE id = ?", {inviter->uid});
  const auto& e = app->GetSettings().economy;
  for (int i = 0; i < 5; ++i) {
    auto fake = SignedIn("device-fake-" + std::to_string(i));
    Reply reply = fake->Post("new/writeInviteCode", {{"userCode", std::to_string(inviter->uid)}});
    EXPECT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.json["writeCodeDiamond"], e.inviteeReward);
  }
  EXPECT_EQ(Scalar("SELECT balance FROM users WHERE id = ?", {inviter->uid}), before + 2 * e.inviterReward);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM invites WHERE inviter_id = ?", {inviter->uid}), 5);
  clock.Advance(86400);
  auto tomorrow = SignedIn("device-fake-next");
  ASSERT_EQ(tomorrow->Post("new/writeInviteCode", {{"userCode", std::to_string(inviter->uid)}}).status, 200);
  EXPECT_EQ(Scalar("SELECT balance FROM users WHERE id = ?", {inviter->uid}), before + 3 * e.inviterReward);
}

}  // namespace
}  // namespace server_test
