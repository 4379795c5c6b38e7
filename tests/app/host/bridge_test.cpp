/*
 * Exercises the host bridge in its request-then-pump form: a call such as Login or ShowAd only
 * records a request, and its callback runs from a later Bridge::Pump(). The bridge's state is
 * static and shared by all the tests, so the fixture drains it and clears the standing callbacks.
 * Environment variables steer the host's outcomes and take effect through qv_reloadSettings().
 */
#include "app/host/bridge.h"

#include <algorithm>
#include "tests/app/test_providers.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/platform/engine.h"
#include "app/platform/qvgame.h"

namespace app {
namespace {

class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("bridge-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // The environment has to be in place before qv_reloadSettings() below, so that the host's
    // settings come from this private directory and carry no offline or ad override from the
    // shell.
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    unsetenv("WOODSPIN_HOST_OFFLINE");
    unsetenv("WOODSPIN_HOST_AD_OUTCOME");
    apptest::UseTestProviders();
    qv_reloadSettings();
    Bridge::Pump();
  }
  void TearDown() override {
    // The standing callbacks capture a test's locals by reference, so they must be dropped before
    // anything pumps again.
    Bridge::SetNetworkStatusDidUpdateCallback(nullptr);
    Bridge::SetBackButtonDidTapCallback(nullptr);
    Bridge::Pump();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
};

// A second login before the pump replaces the first caller. Only the newer callback runs, and it
// runs once even though Pump() is called twice.
TEST_F(BridgeTest, OneAnswerPerRequestToTheNewestCaller) {
  int older = 0, newer = 0;
  std::string token;
  Bridge::Login(Bridge::LoginWith::Guest, [&](bool, const std::string&) { ++older; });
  Bridge::Login(Bridge::LoginWith::Google, [&](bool success, const std::string& msg) {
    ++newer;
    EXPECT_TRUE(success);
    token = nlohmann::json::parse(msg).value("accessToken", "");
  });
  EXPECT_EQ(newer, 0) << "answered before the pump";
  Bridge::Pump();
  Bridge::Pump();
  EXPECT_EQ(older, 0);
  EXPECT_EQ(newer, 1);
  // A signed token in JWT form has three parts joined by dots, hence exactly two dots.
  EXPECT_EQ(std::count(token.begin(), token.end(), '.'), 2) << "not the provider's signed token: " << token;
}

TEST_F(BridgeTest, CallbackMayAskAgain) {
  int answers = 0;
  // The lambda captures itself by reference to ask again, so it needs a named std::function that
  // lives until the last pump.
  std::function<void(bool, const std::string&)> again = [&](bool success, const std::string&) {
    EXPECT_TRUE(success);
    if (++answers < 3) Bridge::Login(Bridge::LoginWith::Apple, again);
  };
  Bridge::Login(Bridge::LoginWith::Apple, again);
  // Five pumps for three answers leave two spare, which would expose a request repeated after the
  // chain has stopped.
  for (int i = 0; i < 5; ++i) Bridge::Pump();
  EXPECT_EQ(answers, 3) << "a request made inside a callback was lost";
}

TEST_F(BridgeTest, AdsAndSharing) {
  struct Result {
    bool success;
    Bridge::AdStatus status;
    std::string msg;
  };
  std::vector<Result> ads;
  auto record = [&](bool success, Bridge::AdStatus status, const std::string& msg) {
    ads.push_back({success, status, msg});
  };
  Bridge::ShowAd(Bridge::AdMode::RewardVideo, "", record);
  Bridge::Pump();
  // With no outcome forced, a reward video succeeds but a banner reports NoAd. The forced failure
  // is set only after both have been answered.
  Bridge::ShowAd(Bridge::AdMode::Banner, "", record);
  Bridge::Pump();
  setenv("WOODSPIN_HOST_AD_OUTCOME", "failure", 1);
  qv_reloadSettings();
  Bridge::ShowAd(Bridge::AdMode::Offerwall, "Tapjoy", record);
  Bridge::Pump();
  ASSERT_EQ(ads.size(), 3u);
  EXPECT_TRUE(ads[0].success);
  EXPECT_EQ(ads[0].status, Bridge::AdStatus::Success);
  EXPECT_TRUE(nlohmann::json::parse(ads[0].msg).contains("signature"));
  EXPECT_FALSE(ads[1].success);
  EXPECT_EQ(ads[1].status, Bridge::AdStatus::NoAd);
  EXPECT_FALSE(ads[2].success);
  EXPECT_EQ(ads[2].status, Bridge::AdStatus::Failure);

  engine::LogCapture log;
  int shared = 0;
  Bridge::ShareText("Play with me", "https://example.test/i/7", [&](bool ok) { shared += ok; });
  Bridge::Pump();
  EXPECT_EQ(shared, 1);
  EXPECT_TRUE(log.Contains("Share: Play with me https://example.test/i/7"))
      << "host log not forwarded";
}

TEST_F(BridgeTest, PresenterEndsTheAd) {
  // With a presenter set, an ad stays pending through a pump until FinishAd gives its result. That
  // result still reaches the callback only on the next pump.
  Bridge::SetAdPresenter(true);
  std::vector<bool> answers;
  Bridge::ShowAd(Bridge::AdMode::Offerwall, "IronSource",
                 [&](bool success, Bridge::AdStatus, const std::string&) {
                   answers.push_back(success);
                 });
  Bridge::Pump();
  auto ad = Bridge::PendingAd();
  ASSERT_TRUE(ad.has_value());
  EXPECT_EQ(ad->mode, Bridge::AdMode::Offerwall);
  EXPECT_EQ(ad->adUnit, "IronSource");
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(Bridge::FinishAd(ad->id, false));
  EXPECT_FALSE(Bridge::PendingAd().has_value());
  Bridge::Pump();
  EXPECT_EQ(answers, std::vector<bool>{false});
  // The presenter setting is static, and left on it would hold back the ads of later tests.
  Bridge::SetAdPresenter(false);
}

TEST_F(BridgeTest, StandingCallbacks) {
  setenv("WOODSPIN_HOST_OFFLINE", "1", 1);
  qv_reloadSettings();
  std::vector<Bridge::NetworkStatus> statuses;
  int backs = 0;
  Bridge::SetNetworkStatusDidUpdateCallback(
      [&](Bridge::NetworkStatus status) { statuses.push_back(status); });
  Bridge::SetBackButtonDidTapCallback([&] { ++backs; });
  Bridge::PressBackButton();
  EXPECT_EQ(backs, 0);
  Bridge::Pump();
  Bridge::PressBackButton();
  Bridge::Pump();
  EXPECT_EQ(backs, 2);
  // Two pumps ran, but the status is reported once: it is not repeated while it stays the same.
  EXPECT_EQ(statuses, std::vector<Bridge::NetworkStatus>{Bridge::NetworkStatus::NotReachable});
}

TEST_F(BridgeTest, DeviceFactsAreCopied) {
  EXPECT_EQ(Bridge::AppName(), "Woodspin");
  EXPECT_EQ(Bridge::only().Version(), qv_getVersion());
  EXPECT_EQ(Bridge::GetUDID(), qv_getUDID());
  EXPECT_EQ(Bridge::GetIMSI(), "");
  EXPECT_EQ(Bridge::IsRoot(), geteuid() == 0);
}

}  // namespace
}  // namespace app
