// Rewarded videos against the ad network's word. Found against the landed server: proofs were
// minted by the client (the key sat in the host library), and a doubled check-in carried no
// proof at all and was paid. Here the real providers service signs each view with its own key
// and tells the server about it; a doubled check-in is paid only against such a view of that
// player, recent and unclaimed.

#include "common/ad_proof.h"
#include "providers/providers_app.h"
#include "tests/server/server_fixture.h"

#include <httplib.h>

#include <limits>

namespace server_test {
namespace {

class AdViewsTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    providers::Settings settings = providers::DevelopmentSettings();
    settings.gameServer = "http://127.0.0.1:" + std::to_string(port) + "/";
    ads = std::make_unique<providers::ProvidersApp>(std::move(settings));
    adsPort = ads->Start("127.0.0.1", 0);
  }
  void TearDown() override {
    ads.reset();
    ServerTest::TearDown();
  }

  // A watched video as the host reports it: the network's answer {"proof", "notified"}.
  Json Watch(std::int64_t uid) {
    httplib::Client http("127.0.0.1", adsPort);
    auto result = http.Post("/ads/view", common::CompactJson(Json{{"userId", std::to_string(uid)}, {"adUnit", ""}}),
                            "application/json");
    return result ? common::ParseJson(result->body).value_or(Json()) : Json();
  }

  Json Checkin(bool isAd) { return {{"rewardType", "check_in"}, {"rewardParam", {{"isAd", isAd}}}}; }
  std::int64_t CheckinRows() { return Scalar("SELECT COUNT(*) FROM ledger WHERE reason = 'check_in'"); }

  std::unique_ptr<providers::ProvidersApp> ads;
  int adsPort = 0;
};

TEST_F(AdViewsTest, ADoubledCheckinIsPaidOnlyAgainstARecentUnclaimedViewOfThatPlayer) {
  auto alice = SignedIn("device-A");
  auto bob = SignedIn("device-B");
  const auto& e = app->GetSettings().economy;
  // No view: refused, and nothing is written (the check-in can still be taken plainly).
  EXPECT_EQ(alice->Post("reward/real_time_reward", Checkin(true)).Code(), "AD.VIEW.NOT.FOUND");
  EXPECT_EQ(CheckinRows(), 0);
  // Bob's view is no view of Alice's.
  ASSERT_EQ(Watch(bob->uid)["notified"], true);
  EXPECT_EQ(alice->Post("reward/real_time_reward", Checkin(true)).Code(), "AD.VIEW.NOT.FOUND");
  // Her own recent view pays the doubled reward once.
  Json view = Watch(alice->uid);
  ASSERT_EQ(view["notified"], true) << view;
  Reply doubled = alice->Post("reward/real_time_reward", Checkin(true));
  ASSERT_EQ(doubled.status, 200) << doubled.body;
  EXPECT_EQ(doubled.json["variation"], e.checkinRewards[0] * e.checkinAdMultiplier);
  // The view is used up: its proof pays nothing more.
  Json proof = view["proof"];
  proof["isAd"] = true;
  EXPECT_EQ(alice->Post("reward/real_time_reward", {{"rewardType", "buy_weapon"}, {"rewardParam", proof}}).Code(),
            "AD.PROOF.USED");
  // Nor does it double tomorrow's check-in.
  clock.Advance(86400);
  EXPECT_EQ(alice->Post("reward/real_time_reward", Checkin(true)).Code(), "AD.VIEW.NOT.FOUND");
  // A view older than the allowed age is not recent (the network's clock is not moved: the
  // view is taken now and the server's clock goes on past its age).
  clock.Advance(-86400);
  ASSERT_EQ(Watch(alice->uid)["notified"], true);
  clock.Advance(86400);
  EXPECT_EQ(alice->Post("reward/real_time_reward", Checkin(true)).Code(), "AD.VIEW.NOT.FOUND");
  EXPECT_EQ(CheckinRows(), 1);
}

TEST_F(AdViewsTest, ProofsAreTheNetworksForThatPlayerAndPayOnce) {
  auto alice = SignedIn("device-A");
  auto bob = SignedIn("device-B");
  Json proof = Watch(alice->uid)["proof"];
  ASSERT_TRUE(proof.is_object());
  proof["isAd"] = true;
  const Json video = {{"rewardType", "buy_weapon"}, {"rewardParam", proof}};
  // Bob cannot cash Alice's proof; a proof made with any key but the network's is refused.
  EXPECT_EQ(bob->Post("reward/real_time_reward", video).Code(), "AD.PROOF.INVALID");
  bob->adKey = *common::SigningKey::Generate();
  Json forged = bob->AdProof();
  forged["isAd"] = true;
  EXPECT_EQ(bob->Post("reward/real_time_reward", {{"rewardType", "buy_weapon"}, {"rewardParam", forged}}).Code(),
            "AD.PROOF.INVALID");
  // Found: "timestamp" was not range-checked before arithmetic. An extreme one is refused.
  Json extreme = alice->AdProof();
  extreme["timestamp"] = std::numeric_limits<std::int64_t>::min();
  extreme["isAd"] = true;
  EXPECT_EQ(alice->Post("reward/real_time_reward", {{"rewardType", "buy_weapon"}, {"rewardParam", extreme}}).Code(),
            "AD.PROOF.INVALID");
  EXPECT_EQ(alice->Post("reward/real_time_reward", video).status, 200);
  EXPECT_EQ(alice->Post("reward/real_time_reward", video).Code(), "AD.PROOF.USED");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ledger WHERE reason = 'video'"), 1);
}

TEST_F(AdViewsTest, NoticesNotSignedByTheNetworkAreRefused) {
  auto alice = SignedIn("device-A");
  TestClient forger(port, clock, "device-F");
  forger.uid = alice->uid;
  forger.adKey = *common::SigningKey::Generate();
  Json notice = forger.AdProof();
  httplib::Client http("127.0.0.1", port);
  auto forged = http.Post("/s2s/ad_view", common::CompactJson(notice), "application/json");
  ASSERT_TRUE(forged);
  EXPECT_EQ(forged->status, 403);
  EXPECT_NE(forged->body.find("NOTICE.INVALID"), std::string::npos);
  // A genuine notice for nobody is refused too.
  forger.adKey = alice->adKey;
  forger.uid = alice->uid + 100;
  auto nobody = http.Post("/s2s/ad_view", common::CompactJson(forger.AdProof()), "application/json");
  ASSERT_TRUE(nobody);
  EXPECT_EQ(nobody->status, 403);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ad_views"), 0);
  EXPECT_EQ(alice->Post("reward/real_time_reward", Checkin(true)).Code(), "AD.VIEW.NOT.FOUND");
}

}  // namespace
}  // namespace server_test
