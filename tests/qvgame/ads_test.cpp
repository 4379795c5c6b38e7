/*
 * Tests how the host library answers requests for ads. Each test starts one with qv_showAd() and
 * calls qv_pump(), which is when the answer reaches a callback that records it in a global list.
 * Without a presenter the outcome comes from the settings; with one, the test plays the presenter
 * through qv_pendingAd() and qv_finishAd(). Proofs of watched videos are checked against the
 * public key of the ad network, which is run by the providers service of the fixture.
 */
#include <ctime>
#include <nlohmann/json.hpp>

#include "common/ad_proof.h"
#include "host_fixture.h"

namespace qvtest {
namespace {

// The text is copied into a string, so a record does not depend on how long the library keeps its
// buffer.
struct AdAnswer {
  int32_t success;
  int32_t status;
  std::string msg;
};
// Global because the callbacks are plain functions with no context argument. The second list has
// its own callback, so a test can tell which of two requests was answered.
std::vector<AdAnswer> gAds;
std::vector<AdAnswer> gOlderAds;
void OnAd(int32_t success, int32_t status, const char* msg) { gAds.push_back({success, status, msg}); }
void OnOlderAd(int32_t success, int32_t status, const char* msg) {
  gOlderAds.push_back({success, status, msg});
}

// True when msg is a proof for adUnit watched by user 42, signed with key.
::testing::AssertionResult ProofVerifies(const std::string& msg, const std::string& adUnit,
                                         const common::SigningKey& key) {
  // With exceptions turned off, malformed text gives a discarded value, and the test can report
  // the message instead of ending in a parse error.
  auto json = nlohmann::ordered_json::parse(msg, nullptr, false);
  auto proof = common::ReadAdProof(json);
  if (!proof) return ::testing::AssertionFailure() << "not a proof: " << msg;
  if (proof->network != "desktop" || proof->adUnit != adUnit || proof->userId != "42") {
    return ::testing::AssertionFailure() << "wrong network, ad unit or viewer: " << msg;
  }
  if (!common::VerifyAdProof(*proof, key)) {
    return ::testing::AssertionFailure() << "signature does not verify: " << msg;
  }
  return ::testing::AssertionSuccess();
}

// The network member is set while the fixture is constructed, before SetUp(), so its call to
// Providers() may be the one that starts the shared service.
class AdTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // Cleared after the base SetUp(), whose pump may still deliver the answer to an ad that an
    // earlier test left open.
    gAds.clear();
    gOlderAds.clear();
    qv_setAdUserId("42");  // the app gives the uid after sign-in
  }
  // The ad network's key, as the game server holds it: the public half only.
  const common::SigningKey network =
      *common::SigningKey::ReadPublicPem(Providers().GetSettings().adNetworkKey->PublicPem());
};

TEST_F(AdTest, HeadlessOutcomeFollowsTheSetting) {
  // The last two rows ignore the "success" setting: a banner is answered as no ad, and the unknown
  // mode 9 as a failure.
  struct Case {
    const char* outcome;
    int32_t mode;
    int32_t success, status;
  } cases[] = {
      {"success", QV_AD_REWARD_VIDEO, 1, QV_AD_SUCCESS},
      {"success", QV_AD_INTERSTITIAL_VIDEO, 1, QV_AD_SUCCESS},
      {"success", QV_AD_OFFERWALL, 1, QV_AD_SUCCESS},
      {"failure", QV_AD_REWARD_VIDEO, 0, QV_AD_FAILURE},
      {"failure", QV_AD_OFFERWALL, 0, QV_AD_FAILURE},
      {"noad", QV_AD_REWARD_VIDEO, 0, QV_AD_NO_AD},
      {"noad", QV_AD_INTERSTITIAL_VIDEO, 0, QV_AD_NO_AD},
      {"success", QV_AD_BANNER, 0, QV_AD_NO_AD},
      {"success", 9, 0, QV_AD_FAILURE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.outcome) + " mode " + std::to_string(c.mode));
    // Writing the settings also reloads them, so each row takes effect within the same test.
    WriteSettings(std::string(R"({"adOutcome": ")") + c.outcome + "\"}");
    gAds.clear();
    qv_showAd(c.mode, "", OnAd);
    EXPECT_TRUE(gAds.empty()) << "answered outside the pump";
    qv_pump();
    // The second pump would expose an answer that is delivered twice.
    qv_pump();
    ASSERT_EQ(gAds.size(), 1u);
    EXPECT_EQ(gAds[0].success, c.success);
    EXPECT_EQ(gAds[0].status, c.status);
    // Only a rewarded video that succeeded may carry a signature.
    if (c.mode != QV_AD_REWARD_VIDEO || !c.success) {
      EXPECT_EQ(gAds[0].msg.find("signature"), std::string::npos) << "proof without a reward";
    }
  }
}

// Found: proofs were minted by the host with a key it held, so anyone could be paid for
// videos never watched. Now the host holds no key: the ad network signs each view.
TEST_F(AdTest, WatchedRewardedVideoAnswersTheAdNetworksSignedProof) {
  qv_showAd(QV_AD_REWARD_VIDEO, "", OnAd);
  qv_showAd(QV_AD_REWARD_VIDEO, "", OnAd);  // replaces the first: one answer
  qv_pump();
  qv_showAd(QV_AD_OFFERWALL, "Tapjoy", OnAd);
  qv_pump();
  ASSERT_EQ(gAds.size(), 2u);
  EXPECT_TRUE(ProofVerifies(gAds[0].msg, "", network));
  // The same proof must fail under an unrelated key, which shows that the check above really
  // depends on the network's key.
  EXPECT_FALSE(ProofVerifies(gAds[0].msg, "", *common::SigningKey::Generate()));
  EXPECT_EQ(gAds[1].msg, "") << "offer walls carry no proof";

  auto proof = nlohmann::json::parse(gAds[0].msg);
  // The timestamp is in seconds and may differ from this clock by up to 5.
  EXPECT_NEAR(static_cast<double>(proof["timestamp"].get<int64_t>()),
              static_cast<double>(std::time(nullptr)), 5.0);
  const std::string id = proof["transactionId"];
  // 32 lowercase hex digits, which is 128 bits.
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST_F(AdTest, FreshTransactionEachTimeAndNoProofWithoutTheNetwork) {
  qv_showAd(QV_AD_REWARD_VIDEO, "", OnAd);
  qv_pump();
  qv_showAd(QV_AD_REWARD_VIDEO, "", OnAd);
  qv_pump();
  ASSERT_EQ(gAds.size(), 2u);
  EXPECT_TRUE(ProofVerifies(gAds[0].msg, "", network));
  EXPECT_TRUE(ProofVerifies(gAds[1].msg, "", network));
  EXPECT_NE(nlohmann::json::parse(gAds[0].msg)["transactionId"],
            nlohmann::json::parse(gAds[1].msg)["transactionId"]);
  // The network cannot be reached: the video earns nothing.
  setenv("WOODSPIN_HOST_PROVIDERS_URL", "http://127.0.0.1:9/", 1);
  // The changed environment variable takes effect with the reload. The address is put back before
  // the next ASSERT, which would leave the test at once if it failed.
  qv_reloadSettings();
  qv_showAd(QV_AD_REWARD_VIDEO, "", OnAd);
  qv_pump();
  setenv("WOODSPIN_HOST_PROVIDERS_URL", ("http://127.0.0.1:" + std::to_string(providersPort) + "/").c_str(), 1);
  qv_reloadSettings();
  ASSERT_EQ(gAds.size(), 3u);
  EXPECT_EQ(gAds[2].success, 0);
  EXPECT_EQ(gAds[2].status, QV_AD_FAILURE);
  // Before sign-in there is no viewer: the proof names nobody, and the server pays none such.
  qv_setAdUserId("");
  qv_showAd(QV_AD_REWARD_VIDEO, "", OnAd);
  qv_pump();
  ASSERT_EQ(gAds.size(), 4u);
  // The video still counts as watched without a user; only the name in the proof is empty.
  EXPECT_EQ(gAds[3].success, 1);
  EXPECT_EQ(nlohmann::json::parse(gAds[3].msg)["userId"], "");
}

TEST_F(AdTest, PresenterDecidesAndClosingEarlyFails) {
  WriteSettings(R"({"adOutcome": "noad"})");  // only for headless runs
  qv_setAdPresenter(1);
  qv_showAd(QV_AD_REWARD_VIDEO, "", OnAd);
  qv_pump();
  qv_pump();
  EXPECT_TRUE(gAds.empty()) << "ended without the presenter";

  qv_ad_request request{};
  ASSERT_EQ(qv_pendingAd(&request), 1);
  EXPECT_EQ(request.mode, QV_AD_REWARD_VIDEO);
  EXPECT_STREQ(request.adUnit, "");
  EXPECT_GT(request.seconds, 0.0f);
  EXPECT_EQ(qv_finishAd(request.id + 1, 1), 0) << "a wrong id ended the ad";
  // The 1 returned here says that the id matched and the ad was ended, not that it was rewarded;
  // the 0 passed in makes it a failure.
  EXPECT_EQ(qv_finishAd(request.id, 0), 1);
  EXPECT_EQ(qv_pendingAd(&request), 0);
  EXPECT_EQ(qv_finishAd(request.id, 1), 0) << "ended twice";
  // Ending an ad only prepares the answer, and the callback still waits for the pump.
  EXPECT_TRUE(gAds.empty());
  qv_pump();
  ASSERT_EQ(gAds.size(), 1u);
  EXPECT_EQ(gAds[0].success, 0);
  EXPECT_EQ(gAds[0].status, QV_AD_FAILURE);

  qv_showAd(QV_AD_REWARD_VIDEO, "", OnAd);
  ASSERT_EQ(qv_pendingAd(&request), 1);
  qv_finishAd(request.id, 1);
  qv_pump();
  ASSERT_EQ(gAds.size(), 2u);
  EXPECT_EQ(gAds[1].success, 1);
  EXPECT_TRUE(ProofVerifies(gAds[1].msg, "", network));
}

TEST_F(AdTest, NewerAdReplacesAPendingOneWhichIsNeverAnswered) {
  qv_setAdPresenter(1);
  qv_showAd(QV_AD_INTERSTITIAL_VIDEO, "", OnOlderAd);
  qv_ad_request first{};
  ASSERT_EQ(qv_pendingAd(&first), 1);
  qv_showAd(QV_AD_OFFERWALL, "IronSource", OnAd);
  qv_ad_request second{};
  ASSERT_EQ(qv_pendingAd(&second), 1);
  EXPECT_NE(first.id, second.id);
  EXPECT_STREQ(second.adUnit, "IronSource");
  // The id of the replaced ad is no longer accepted, so a late close of the old one cannot end the
  // new one.
  EXPECT_EQ(qv_finishAd(first.id, 1), 0);
  EXPECT_EQ(qv_finishAd(second.id, 1), 1);
  qv_pump();
  EXPECT_TRUE(gOlderAds.empty());
  ASSERT_EQ(gAds.size(), 1u);
  EXPECT_EQ(gAds[0].success, 1);
}

TEST_F(AdTest, OfflineHasNoAds) {
  WriteSettings(R"({"offline": true})");
  EXPECT_EQ(qv_canShowAd(QV_AD_REWARD_VIDEO), 0);
  qv_showAd(QV_AD_REWARD_VIDEO, "", OnAd);
  qv_pump();
  ASSERT_EQ(gAds.size(), 1u);
  EXPECT_EQ(gAds[0].status, QV_AD_NO_AD);
  WriteSettings("{}");
  EXPECT_EQ(qv_canShowAd(QV_AD_REWARD_VIDEO), 1);
  EXPECT_EQ(qv_canShowAd(QV_AD_BANNER), 0);
}

}  // namespace
}  // namespace qvtest
