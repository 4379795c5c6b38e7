// Start-up: the sign-in buttons or the stored sign-in, the preload requests, the forced
// update and the way on to the menu.
#include "app/frame/force_update_window.h"
#include "app/frame/menu/splash_scene.h"
#include "app/frame/menu/version_compare.h"
#include "tests/app/menu/front_door_fixture.h"

namespace frontdoortest {
namespace {

using app::PreloadScene;

TEST_F(FrontDoorTest, FirstLaunchOffersBothSignInButtonsAndNoBackButton) {
  engine::LogCapture log;
  auto* preload = Open<PreloadScene>("PreloadScene");
  EXPECT_EQ(log.Count("PreloadScene start"), 1);
  EXPECT_TRUE(preload->googleBtn->active());
  EXPECT_TRUE(preload->facebookBtn->active());
  EXPECT_FALSE(preload->loading->active());
  EXPECT_FALSE(preload->backButton->active());
  EXPECT_FALSE(preload->currency->active());
  EXPECT_FALSE(preload->configFailure->active());
  Settle();
  EXPECT_TRUE(SeenAt("login").empty());
  EXPECT_EQ(ActiveScene(), "PreloadScene");
}

TEST_F(FrontDoorTest, ASecondTapDuringASignInDoesNothing) {
  holdAnswers = true;  // the server sign-in stays in flight
  engine::LogCapture log;
  auto* preload = Open<PreloadScene>("PreloadScene");
  Tap(preload->googleBtn);
  EXPECT_TRUE(preload->mLockButtons);
  EXPECT_TRUE(preload->loading->active());
  EXPECT_TRUE(preload->googleBtn->active());  // the buttons stay while it signs in
  Tap(preload->googleBtn);
  Tap(preload->facebookBtn);
  EXPECT_EQ(log.Count("Google login tap"), 1);
  EXPECT_EQ(log.Count("Facebook login tap"), 0);
  ASSERT_TRUE(Until([&] { return peer.Seen().size() >= 1; }));
  holdAnswers = false;
  ASSERT_TRUE(Until([&] { return ActiveScene() == "MainScene"; }));
  ASSERT_EQ(SeenAt("login").size(), 1u);
  EXPECT_EQ(BodyAt("login")["loginType"], 1);  // Google
  // The account is kept for the next start.
  auto& store = engine::KeyValueStore::Current();
  EXPECT_EQ(store.GetInt("uid"), 42);
  EXPECT_EQ(store.GetInt("login_from", -1), 1);
  EXPECT_FALSE(store.GetString("name").empty());
}

TEST_F(FrontDoorTest, AStoredGuestSignInNeedsNoButton) {
  auto& store = engine::KeyValueStore::Current();
  store.SetInt("uid", 42);
  store.SetInt("login_from", 0);
  app::User::only() = app::User::FromStore();
  auto* preload = Open<PreloadScene>("PreloadScene");
  EXPECT_FALSE(preload->googleBtn->active());
  EXPECT_FALSE(preload->facebookBtn->active());
  EXPECT_TRUE(preload->loading->active());
  ASSERT_TRUE(Until([&] { return ActiveScene() == "MainScene"; }));
  EXPECT_EQ(BodyAt("login")["loginType"], 0);
}

TEST_F(FrontDoorTest, AFailedSignInBringsTheButtonsBack) {
  auto& store = engine::KeyValueStore::Current();
  store.SetInt("uid", 42);
  store.SetInt("login_from", 1);
  app::User::only() = app::User::FromStore();
  Answer("login", 500, R"({"code":"USER.NOT.ALLOWED"})");
  engine::LogCapture log;
  auto* preload = Open<PreloadScene>("PreloadScene");
  ASSERT_TRUE(Until([&] { return preload->googleBtn->active(); }));
  EXPECT_TRUE(preload->facebookBtn->active());
  EXPECT_FALSE(preload->loading->active());
  EXPECT_FALSE(preload->mLockButtons);
  EXPECT_EQ(log.Count("App Google login error: "), 1);
  EXPECT_EQ(ActiveScene(), "PreloadScene");
}

TEST_F(FrontDoorTest, TheMenuOpensOnePointThreeSecondsAfterTheConfigurationWithTheOtherFourPending) {
  for (const char* path : {"new/luckyWheel/config", "areas", "reward_pool/get_reward_pool_info", "user_prop/get_user_props"})
    HoldAnswersAt(path, true);
  AnswerConfig(R"({"betMinCurrency":"150"})");
  auto* preload = Open<PreloadScene>("PreloadScene");
  Tap(preload->googleBtn);
  // The configuration's callback has run once its value is in the session.
  ASSERT_TRUE(Until([&] { return app::GlobalConfig::betMinCurrency == 150; }));
  int64_t start = loop().frameCount();
  ASSERT_TRUE(Until([&] { return ActiveScene() == "MainScene"; }));
  double seconds = (loop().frameCount() - start) / 60.0;
  EXPECT_NEAR(seconds, PreloadScene::kMenuDelaySeconds, 0.1);
  for (const char* path : {"new/luckyWheel/config", "areas", "reward_pool/get_reward_pool_info", "user_prop/get_user_props"})
    EXPECT_EQ(SeenAt(path).size(), 1u) << path;
}

TEST_F(FrontDoorTest, AFailedConfigurationSaysSoAndIsTriedAgain) {
  Answer("v2/config", 500, "{}");
  auto* preload = Open<PreloadScene>("PreloadScene");
  Tap(preload->googleBtn);
  ASSERT_TRUE(Until([&] { return preload->configFailure->active(); }));
  EXPECT_TRUE(preload->retryBtn->active());
  EXPECT_EQ(SeenAt("v2/config").size(), 1u);
  // Signed in: the sign-in buttons are gone, so no second sign-in can start.
  EXPECT_FALSE(preload->googleBtn->active());
  EXPECT_FALSE(preload->facebookBtn->active());
  // By itself, a few seconds later.
  Frames(static_cast<int>(PreloadScene::kConfigRetrySeconds * 60) + 5);
  ASSERT_TRUE(Until([&] { return SeenAt("v2/config").size() == 2; }));
  ASSERT_TRUE(Until([&] { return preload->configFailure->active(); }));
  // At once on a tap; this time the server answers and the way on opens.
  AnswerConfig(R"({"betMinCurrency":"100"})");
  Tap(preload->retryBtn);
  ASSERT_TRUE(Until([&] { return ActiveScene() == "MainScene"; }));
  EXPECT_EQ(SeenAt("v2/config").size(), 3u);
  // The other preload requests went once.
  EXPECT_EQ(SeenAt("areas").size(), 1u);
}

TEST(VersionCompare, NumbersComponentByComponent) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  const Case cases[] = {{"1.0.0", "1.0.0", 0},  {"1.0.10", "1.0.9", 1}, {"1.0.9", "1.0.10", -1}, {"1.2", "1.2.0", 0},
                        {"1.2", "1.2.1", -1},   {"2", "1.99.99", 1},    {"1.0.0-beta", "1.0.0", 0}, {"", "0", 0},
                        {"10.0", "9.0", 1}};
  for (const Case& c : cases) {
    int r = app::CompareVersions(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
}

TEST_F(FrontDoorTest, TheUpdateWindowShowsWhenTheAppIsNotAboveTheUpdateVersion) {
  struct Case {
    const char* updateVersion;  // nullptr: absent
    const char* updateUrl;
    bool window;
  };
  const std::string app = app::Bridge::Version();
  ASSERT_EQ(app, "1.0.0");
  const Case cases[] = {
      {"1.0.0", "https://store.example/woodspin", true},    // equal
      {"1.0.1", "https://store.example/woodspin", true},    // the app is lower
      {"0.9.9", "https://store.example/woodspin", false},   // the app is higher
      {"0.0.10", "https://store.example/woodspin", false},  // as text "0.0.10" > "1.0.0" would be false too
      {"1.0.10", "https://store.example/woodspin", true},   // numerically above 1.0.0
      {"1.0.0", nullptr, false},                             // no URL
      {nullptr, "https://store.example/woodspin", false},   // no version
  };
  for (const Case& c : cases) {
    app::GlobalConfig::current = {};
    if (c.updateVersion) app::GlobalConfig::updateVersion = c.updateVersion;
    if (c.updateUrl) app::GlobalConfig::updateUrl = c.updateUrl;
    EXPECT_EQ(PreloadScene::NeedsUpdate(app), c.window) << (c.updateVersion ? c.updateVersion : "-");
  }
  // The mended fault in short: an app at 1.0.10 is not sent to update to 1.0.9.
  app::GlobalConfig::updateVersion = "1.0.9";
  app::GlobalConfig::updateUrl = "https://store.example/woodspin";
  EXPECT_FALSE(PreloadScene::NeedsUpdate("1.0.10"));
  EXPECT_TRUE(PreloadScene::NeedsUpdate("1.0.9"));
}

TEST_F(FrontDoorTest, AForcedUpdateStopsStartUpWithTheUpdateWindow) {
  AnswerConfig(R"({"updateVersion":"1.0.0","updateUrl":"https://store.example/woodspin"})");
  auto* preload = Open<PreloadScene>("PreloadScene");
  Tap(preload->googleBtn);
  ASSERT_TRUE(Until([&] { return FrontWindow() == "ForceUpdateWindow"; }));
  Frames(120);
  EXPECT_EQ(ActiveScene(), "PreloadScene");
  // The device back button reaches the scene, which only logs.
  engine::LogCapture log;
  app::MyScene::BackButtonDidTap();
  EXPECT_EQ(log.Count("Back tap"), 1);
  EXPECT_EQ(FrontWindow(), "ForceUpdateWindow");
}

TEST_F(FrontDoorTest, TheSplashChangesToTheStartUpSceneAtOnce) {
  engine::LogCapture log;
  Open<app::SplashScene>("SplashScene");
  Frames(1);
  EXPECT_EQ(log.Count("Splash start"), 1);
  EXPECT_EQ(ActiveScene(), "PreloadScene");
  ASSERT_NE(Current<PreloadScene>(), nullptr);
}

}  // namespace
}  // namespace frontdoortest
