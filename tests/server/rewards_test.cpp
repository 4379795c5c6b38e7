// Rewards over real HTTP: check-in, lottery wheel, rounds, target gems, video rewards, knives
// and invitations, with the limits the server keeps.

#include "tests/server/server_fixture.h"

#include <algorithm>
#include <set>

namespace server_test {
namespace {

// Sends reward requests as a signed-in client and compares the answers with amounts and limits
// largely read from the running app's settings. Reward() wraps a type and its parameters into the
// body for reward/real_time_reward, while Balance() and Scalar() look into the database to see
// what was really saved. The server and the clients share the fixture's clock, so clock.Advance()
// ages proofs, opens new days and ends waiting times without sleeping. Steps inside a test depend
// on their order: a refusal often holds only because of the acceptance just before it.
Json Reward(const std::string& type, Json param) { return {{"rewardType", type}, {"rewardParam", std::move(param)}}; }

class RewardsTest : public ServerTest {
 protected:
  // Reads the stored figure, not an answer, so a test can catch a server that reports one amount
  // and saves another. The client must have signed in, or its uid names no account.
  std::int64_t Balance(const TestClient& c) { return Scalar("SELECT balance FROM users WHERE id = ?", {c.uid}); }
};

TEST_F(RewardsTest, CheckinOncePerLocalDayDoubledByVideoAndCycling) {
  auto client = SignedIn("device-A");
  const auto& rewards = app->GetSettings().economy.checkinRewards;
  Reply status = client->Get("new/checkIn/status", {{"ts", clock.Now()}, {"tz", std::string("+0")}});
  ASSERT_EQ(status.status, 200);
  EXPECT_EQ(status.json["checkIn"], false);
  EXPECT_EQ(status.json["days"], 0);
  ASSERT_EQ(status.json["checkConfig"].size(), 7u);
  // "day" counts from 1 while the settings vector counts from 0, so day 1 shows rewards[0].
  EXPECT_EQ(status.json["checkConfig"][0], (Json{{"day", 1}, {"diamond", rewards[0]}}));

  // A new account need not start at zero, so the amounts are checked as differences from here.
  std::int64_t before = Balance(*client);
  Reply first = client->Post("reward/real_time_reward", Reward("check_in", {{"isAd", false}}));
  ASSERT_EQ(first.status, 200) << first.body;
  EXPECT_EQ(first.json["variation"], rewards[0]);
  EXPECT_EQ(first.json["currentAmount"], before + rewards[0]);
  // The claim has no video behind it, yet the answer is ALREADY.DONE and not a proof error: the
  // once-a-day rule is the one that decides.
  EXPECT_EQ(client->Post("reward/real_time_reward", Reward("check_in", {{"isAd", true}})).Code(), "ALREADY.DONE");
  status = client->Get("new/checkIn/status", {{"ts", clock.Now()}, {"tz", std::string("+0")}});
  EXPECT_EQ(status.json["checkIn"], true);
  EXPECT_EQ(status.json["days"], 1);

  // Next day, after a video: double the second day's amount.
  clock.Advance(86400);
  // The proof is made after the clock has moved, so it is fresh when sent. AdProof() gives only
  // the proof's own members; "isAd" has to be added to claim the doubled amount.
  Json withProof = client->AdProof();
  withProof["isAd"] = true;
  Reply second = client->Post("reward/real_time_reward", Reward("check_in", withProof));
  EXPECT_EQ(second.json["variation"], rewards[1] * 2);
  // The app's own check-in request carries only "isAd": without a view the ad network told us
  // about it is refused (ad_views_test has the rest).
  clock.Advance(86400);
  // A refused claim does not use up the day: the plain claim that follows still pays, and pays the
  // third day's amount.
  EXPECT_EQ(client->Post("reward/real_time_reward", Reward("check_in", {{"isAd", true}})).Code(), "AD.VIEW.NOT.FOUND");
  EXPECT_EQ(client->Post("reward/real_time_reward", Reward("check_in", {{"isAd", false}})).json["variation"],
            rewards[2]);
  // A missed day starts the cycle again.
  clock.Advance(2 * 86400);
  // Claimed on day 3 and next on day 5, so day 4 has no check-in and the amount falls back to
  // rewards[0] instead of going on to rewards[3].
  EXPECT_EQ(client->Post("reward/real_time_reward", Reward("check_in", {{"isAd", false}})).json["variation"], rewards[0]);
}

TEST_F(RewardsTest, TheCheckinDayEndsAtMidnightInThePlayersZone) {
  TestClient client(port, clock, "device-east");
  client.tz = "+8";
  ASSERT_EQ(client.Login().status, 200);
  // Shifted to the player's zone, local % 86400 is the number of seconds since local midnight. At
  // 86380 there are 20 s left, so the clock moves 60 s on, to 40 s into the next local day.
  const std::int64_t local = clock.Now() + 8 * 3600;
  const std::int64_t toMidnight = 86400 - local % 86400;
  if (toMidnight < 30) clock.Advance(60);  // keep clear of the boundary
  const Json checkin = Reward("check_in", {{"isAd", false}});
  ASSERT_EQ(client.Post("reward/real_time_reward", checkin).status, 200);
  // Worked out again from clock.Now(), as the clock may just have been moved. With 36000 s of the
  // local day gone it advances 86400 - 36000 - 10 = 50390 s, to second 86390. With under 10 s left
  // the result would be negative, which the step above rules out.
  clock.Advance(86400 - (clock.Now() + 8 * 3600) % 86400 - 10);  // 10 s before local midnight
  EXPECT_EQ(client.Post("reward/real_time_reward", checkin).Code(), "ALREADY.DONE");
  // Now 10 s past local midnight. In zone +8 that is shortly after 16:00 UTC, where the UTC date
  // does not change, so a server counting UTC days would still refuse here.
  clock.Advance(20);
  EXPECT_EQ(client.Post("reward/real_time_reward", checkin).status, 200);
}

TEST_F(RewardsTest, WheelFirstDrawFreeThenOnlyWithAFreshAdProofUpToTheLimit) {
  auto client = SignedIn("device-A");
  Reply status = client->Get("new/luckyWheel/config");
  ASSERT_EQ(status.status, 200);
  EXPECT_EQ(status.json["num"], 0);
  EXPECT_EQ(status.json["prizes"], (Json{10, 20, 50, 100, 500}));
  // "max" counts only the draws paid for with a video; the free one comes on top, which is why the
  // totals at the end are adDraws + 1.
  const int adDraws = app->GetSettings().economy.wheelAdDrawsPerDay;
  EXPECT_EQ(status.json["max"], adDraws);

  Reply free = client->Post("reward/real_time_reward", Reward("lucky_wheel", {{"isAd", false}}));
  ASSERT_EQ(free.status, 200) << free.body;
  EXPECT_TRUE(status.json["prizes"].contains(free.json["variation"]) ||
              std::find(status.json["prizes"].begin(), status.json["prizes"].end(), free.json["variation"]) !=
                  status.json["prizes"].end());
  // With the free draw spent, a plain request is judged like a video draw without its proof.
  EXPECT_EQ(client->Post("reward/real_time_reward", Reward("lucky_wheel", {{"isAd", false}})).Code(), "AD.PROOF.INVALID");
  EXPECT_EQ(client->Post("reward/real_time_reward", Reward("lucky_wheel", {{"isAd", true}})).Code(), "AD.PROOF.INVALID");

  // This is the first video draw of the day, so the loop further down starts at 1.
  Json proof = client->AdProof("feedbeef01");
  proof["isAd"] = true;
  EXPECT_EQ(client->Post("reward/real_time_reward", Reward("lucky_wheel", proof)).status, 200);
  // The same proof again is refused, and so is a forged or stale one.
  EXPECT_EQ(client->Post("reward/real_time_reward", Reward("lucky_wheel", proof)).Code(), "AD.PROOF.USED");
  Json forged = client->AdProof();
  // Changed after signing, so the signature no longer fits the content.
  forged["adUnit"] = "other";
  forged["isAd"] = true;
  EXPECT_EQ(client->Post("reward/real_time_reward", Reward("lucky_wheel", forged)).Code(), "AD.PROOF.INVALID");
  // Found: the proof key sat in the host library, so anyone could mint proofs. Now only the ad
  // network's private key makes one; a proof made with any other key is refused.
  const common::SigningKey networkKey = client->adKey;
  // The client's key is swapped for the making of one proof only and put back at once, because the
  // later draws need proofs that are accepted.
  client->adKey = *common::SigningKey::Generate();
  Json otherKey = client->AdProof();
  client->adKey = networkKey;
  otherKey["isAd"] = true;
  EXPECT_EQ(client->Post("reward/real_time_reward", Reward("lucky_wheel", otherKey)).Code(), "AD.PROOF.INVALID");
  // The clock goes back only while the proof is made. The request is sent at the present time, so
  // it is the proof that is 2000 s old, not the request.
  clock.Advance(-2000);
  Json stale = client->AdProof();
  clock.Advance(2000);
  stale["isAd"] = true;
  EXPECT_EQ(client->Post("reward/real_time_reward", Reward("lucky_wheel", stale)).Code(), "AD.PROOF.INVALID");

  // The refusals above cost no draws: with a limit of 5, one was used and these four must all
  // still pass.
  for (int i = 1; i < adDraws; ++i) {
    Json p = client->AdProof();
    p["isAd"] = true;
    EXPECT_EQ(client->Post("reward/real_time_reward", Reward("lucky_wheel", p)).status, 200);
  }
  // Fresh and unused, so the limit is the only reason left to refuse it.
  Json over = client->AdProof();
  over["isAd"] = true;
  EXPECT_EQ(client->Post("reward/real_time_reward", Reward("lucky_wheel", over)).Code(), "LIMIT.REACHED");
  // The refused draw raises neither this count nor the number of ledger rows.
  EXPECT_EQ(client->Get("new/luckyWheel/config").json["num"], adDraws + 1);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ledger WHERE user_id = ? AND reason = 'lucky_wheel'", {client->uid}),
            adDraws + 1);
}

// A table with more amounts than the five cards of the lottery screen: the status names the
// five smallest and the draw pays only those, however heavy the others weigh.
class WideWheelTest : public RewardsTest {
 protected:
  void Adjust(server::Settings& s) override {
    // Each pair is an amount and its weight, out of order and with 3 given twice, so the five
    // cards must come from sorted, distinct amounts: 1, 2, 3, 4, 5. The amounts 1000 and 2000 hold
    // 10000 of the total weight of 10006, so a draw over the whole table would almost surely hit
    // one.
    s.economy.wheelPrizes = {{5, 1}, {1, 1}, {4, 1}, {1000, 5000}, {2, 1}, {3, 1}, {2000, 5000}, {3, 1}};
    s.economy.wheelAdDrawsPerDay = 12;
  }
};

TEST_F(WideWheelTest, OnlyTheFiveCardAmountsAreShownAndPaid) {
  auto client = SignedIn("device-A");
  Reply status = client->Get("new/luckyWheel/config");
  ASSERT_EQ(status.status, 200);
  EXPECT_EQ(status.json["prizes"], (Json{1, 2, 3, 4, 5}));
  std::int64_t before = Balance(*client), paid = 0;
  // One free draw and the 12 video draws allowed by Adjust(), 13 in all. Change both numbers
  // together, or the last draws are refused.
  for (int i = 0; i <= 12; ++i) {
    Json param = {{"isAd", false}};
    if (i > 0) {
      // Each draw needs a proof of its own, since a used one is refused.
      param = client->AdProof();
      param["isAd"] = true;
    }
    Reply draw = client->Post("reward/real_time_reward", Reward("lucky_wheel", param));
    ASSERT_EQ(draw.status, 200) << draw.body;
    std::int64_t amount = draw.json["variation"].get<std::int64_t>();
    EXPECT_TRUE(amount >= 1 && amount <= 5) << amount;
    paid += amount;
  }
  EXPECT_EQ(Balance(*client) - before, paid);
  ExpectLedgerBalances();
}

TEST_F(RewardsTest, RoundRewardNeedsAPlausibleReportedRound) {
  auto client = SignedIn("device-A");
  const auto& e = app->GetSettings().economy;
  EXPECT_EQ(client->Get("reward/level_up_not_ad_reward_num", {}, false).json, e.levelUpReward);
  EXPECT_EQ(client->Post("reward/real_time_reward", Reward("level_up", {{"isAd", false}})).Code(), "REWARD.NOT.EARNED");

  Reply up = client->Post("new/game/levelUp", Json::object());
  ASSERT_EQ(up.status, 200) << up.body;
  // A report raises the level by five: 1 to 6 here, and 11 after the second accepted one.
  EXPECT_EQ(up.json["maxLevel"], 6);
  // Five levels in two seconds are not believed.
  clock.Advance(2);
  EXPECT_EQ(client->Post("new/game/levelUp", Json::object()).Code(), "TOO.SOON");

  // One accepted and one refused report have earned exactly one reward, so the next claim finds
  // nothing.
  EXPECT_EQ(client->Post("reward/real_time_reward", Reward("level_up", {{"isAd", false}})).json["variation"],
            e.levelUpReward);
  EXPECT_EQ(client->Post("reward/real_time_reward", Reward("level_up", {{"isAd", false}})).Code(), "REWARD.NOT.EARNED");

  clock.Advance(e.levelUpMinRoundSeconds);
  ASSERT_EQ(client->Post("new/game/levelUp", Json::object()).status, 200);
  // Refused for its missing proof, but the earned reward stays open and is claimed with a proof
  // right after.
  EXPECT_EQ(client->Post("reward/real_time_reward", Reward("level_up", {{"isAd", true}})).Code(), "AD.PROOF.INVALID");
  Json proof = client->AdProof();
  proof["isAd"] = true;
  EXPECT_EQ(client->Post("reward/real_time_reward", Reward("level_up", proof)).json["variation"],
            e.levelUpReward * e.levelUpAdMultiplier);
  // 6 + 5: the report refused as too soon added no levels.
  EXPECT_EQ(client->Login().json["maxLevel"], 11);
}

TEST_F(RewardsTest, TargetGemsKeepTheirSpacing) {
  auto client = SignedIn("device-A");
  const auto& e = app->GetSettings().economy;
  Json gem = Reward("target_gem", {{"isAd", false}});
  EXPECT_EQ(client->Post("reward/real_time_reward", gem).json["variation"], e.targetGemReward);
  EXPECT_EQ(client->Post("reward/real_time_reward", gem).Code(), "TOO.SOON");
  // A wait of just the minimum is enough; the limit is inclusive.
  clock.Advance(e.targetGemMinSecondsBetween);
  EXPECT_EQ(client->Post("reward/real_time_reward", gem).status, 200);
}

TEST_F(RewardsTest, VideoRewardsNeedAProofAndHaveAnHourlyCap) {
  auto client = SignedIn("device-A");
  const auto& e = app->GetSettings().economy;
  EXPECT_EQ(client->Post("reward/real_time_reward", Reward("buy_weapon", {{"isAd", true}})).Code(), "AD.PROOF.INVALID");
  for (int i = 0; i < e.videoHourlyCap; ++i) {
    Json proof = client->AdProof();
    proof["isAd"] = true;
    Reply reply = client->Post("reward/real_time_reward", Reward("buy_weapon", proof));
    EXPECT_EQ(reply.json["variation"], e.videoReward) << reply.body;
    // Spreads the views yet keeps them inside one hour. With a cap of 10 they fall at 0 to 540 s
    // and the extra one at 600 s. A cap of 60 or more would let the first view drop out before the
    // extra one is tried.
    clock.Advance(60);
  }
  Json proof = client->AdProof();
  proof["isAd"] = true;
  EXPECT_EQ(client->Post("reward/real_time_reward", Reward("buy_weapon", proof)).Code(), "LIMIT.REACHED");
  clock.Advance(3600);
  // A new proof is needed, as one made before the hour passed would be stale by now.
  Json later = client->AdProof();
  later["isAd"] = true;
  EXPECT_EQ(client->Post("reward/real_time_reward", Reward("buy_weapon", later)).status, 200);
}

TEST_F(RewardsTest, RandomKnifeCostsGemsAndIsNeverOneAlreadyOwned) {
  auto client = SignedIn("device-A");
  const auto& e = app->GetSettings().economy;
  Reply poor = client->Post("user_prop/buy_random_prop", Json::object());
  EXPECT_EQ(poor.status, 400);
  EXPECT_EQ(poor.Code(), "COINS.ARE.NOT.ENOUGH.TO.PAY");
  // Pays for one knife more than can be bought, so the final refusal is about ownership and not
  // about gems.
  Grant(client->uid, e.randomWeaponPrice * e.weaponCount);
  std::set<std::string> owned;
  // weapon_0 is never sold, which leaves weaponCount - 1 purchases: with 5 knives, weapon_1 to
  // weapon_4.
  for (int i = 1; i < e.weaponCount; ++i) {
    Reply buy = client->Post("user_prop/buy_random_prop", Json::object());
    ASSERT_EQ(buy.status, 200) << buy.body;
    EXPECT_EQ(buy.json["assetVariationParam"]["variation"], -e.randomWeaponPrice);
    std::string code = buy.json["propCode"].get<std::string>();
    EXPECT_NE(code, "weapon_0");
    EXPECT_TRUE(owned.insert(code).second) << code;
  }
  EXPECT_EQ(client->Post("user_prop/buy_random_prop", Json::object()).Code(), "ALL.WEAPONS.OWNED");
  Reply list = client->Get("user_prop/get_user_props");
  EXPECT_EQ(list.json.size(), owned.size());
  // Purchases come in random order, yet weapon_1 is listed first, so the list does not follow the
  // order of buying.
  EXPECT_EQ(list.json[0], (Json{{"propCode", "weapon_1"}, {"propNum", 1}}));
}

TEST_F(RewardsTest, InvitationCodesRewardBothOnceAndListTheInvitee) {
  auto inviter = SignedIn("device-A");
  auto invitee = SignedIn("device-B");
  const auto& e = app->GetSettings().economy;
  std::int64_t inviterBefore = Balance(*inviter), inviteeBefore = Balance(*invitee);
  const std::string code = std::to_string(inviter->uid);
  // The player's own code, then one with no account behind it, then one that is not a number. None
  // of them uses up the single code a player may enter, as the valid one still works afterwards.
  EXPECT_EQ(invitee->Post("new/writeInviteCode", {{"userCode", std::to_string(invitee->uid)}}).Code(),
            "INVITE.CODE.INVALID");
  EXPECT_EQ(invitee->Post("new/writeInviteCode", {{"userCode", "99999"}}).Code(), "INVITE.CODE.INVALID");
  EXPECT_EQ(invitee->Post("new/writeInviteCode", {{"userCode", "abc"}}).Code(), "INVITE.CODE.INVALID");
  Reply ok = invitee->Post("new/writeInviteCode", {{"userCode", code}});
  ASSERT_EQ(ok.status, 200) << ok.body;
  EXPECT_EQ(ok.json["writeCodeDiamond"], e.inviteeReward);
  EXPECT_EQ(ok.json["currentAmount"], inviteeBefore + e.inviteeReward);
  EXPECT_EQ(Balance(*inviter), inviterBefore + e.inviterReward);
  EXPECT_EQ(invitee->Post("new/writeInviteCode", {{"userCode", code}}).Code(), "ALREADY.DONE");
  // Two players cannot invite each other. The inviter has entered no code yet, so the answer is
  // INVITE.CODE.INVALID and not ALREADY.DONE.
  EXPECT_EQ(inviter->Post("new/writeInviteCode", {{"userCode", std::to_string(invitee->uid)}}).Code(),
            "INVITE.CODE.INVALID");
  EXPECT_EQ(invitee->Login().json["isWriteCode"], 1);

  Reply list = inviter->Get("new/inviteLog", {{"pageNum", std::int64_t{1}}, {"pageSize", std::int64_t{10}}});
  ASSERT_EQ(list.json["inviteeInfos"].size(), 1u);
  EXPECT_EQ(list.json["inviteeInfos"][0]["name"], "Player " + std::to_string(invitee->uid));
  // The amount listed is what the inviter earned, not what the invitee got.
  EXPECT_EQ(list.json["inviteeInfos"][0]["diamond"], e.inviterReward);
  EXPECT_TRUE(inviter->Get("new/inviteLog", {{"pageNum", std::int64_t{2}}, {"pageSize", std::int64_t{10}}})
                  .json["inviteeInfos"].empty());
}

}  // namespace
}  // namespace server_test
