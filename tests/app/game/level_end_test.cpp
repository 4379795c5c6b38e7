/*
 * Runs the win and game over windows on a scene's window stack, with ad outcomes from the host and
 * rewards from a local peer. A test prepares the peer's answer or the ad outcome, opens a window,
 * taps or presses back, then waits with Until for a network reply or with Frames for an ad result.
 * The window callbacks raise counters, which is how a step that ran twice is told from one that
 * ran once. Settle comes before counts that must not grow later.
 */
#include "app/frame/host_loop.h"
#include "tests/app/test_providers.h"
#include "app/frame/my_scene.h"
#include "app/game/gameover_window.h"
#include "app/game/win_window.h"
#include "tests/app/net/client_fixture.h"
#include "tests/app/frame/scene_fixture.h"

using namespace app;
using scenetest::Frames;
using scenetest::PressBack;
using scenetest::Tap;
using scenetest::TextShown;

namespace {

// Adds nothing to MyScene; the window container and the back handling under test are inherited.
class GameLikeScene : public MyScene {};

// The game scene's stand-in: the windows on its stack, the host connected as in the program,
// the server on a local peer.
class LevelEndTest : public apptest::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    engine::Screen::SetSize({1125, 2436});
    unsetenv("WOODSPIN_HOST_AD_OUTCOME");
    apptest::UseTestProviders();
    // Settings are read again after the variable is unset. In the other order, an outcome loaded
    // by an earlier test could still be in force.
    qv_reloadSettings();
    ConnectHostToFrameLoop(loop());
    Bridge::SetBackButtonDidTapCallback(&MyScene::BackButtonDidTap);
    Bridge::Pump();
    KnowServerKey();
    // The windows print these values, and the tests look for them as "Level 6", "27" and "x50".
    Player::only().level = 6;
    Player::only().castCount = 27;
    UserConfig::universalCurrency = 50;
    engine::Scene& s = scenes().CreateScene("GameScene");
    scenes().SetActiveScene(s);
    scene = engine::Node::Create("Script", s)->AddComponent<GameLikeScene>();
  }
  void TearDown() override {
    Bridge::SetBackButtonDidTapCallback(nullptr);
    unsetenv("WOODSPIN_HOST_AD_OUTCOME");
    ClientTest::TearDown();
  }
  static void AdOutcome(const char* outcome) {
    // The last argument overwrites an earlier outcome, so a test can switch outcomes in a loop.
    // The change counts only once the settings are reloaded.
    setenv("WOODSPIN_HOST_AD_OUTCOME", outcome, 1);
    qv_reloadSettings();
  }
  std::shared_ptr<WinWindow> ShowWin() {
    auto w = std::make_shared<WinWindow>();
    w->nextCallback = [this] { ++nexts; };
    RootScene::ShowWindow(w);
    Frames(30);  // popped in
    return w;
  }
  std::shared_ptr<GameoverWindow> ShowGameover() {
    auto w = std::make_shared<GameoverWindow>();
    w->continueCallback = [this] {
      ++continues;
      // Closing the game over window is left to this callback, so finding it gone after a video
      // also shows that the callback ran. The win window's callback just counts, and that window
      // leaves the stack by itself.
      RootScene::DismissWindow(nullptr);
    };
    w->overCallback = [this] { ++overs; };
    RootScene::ShowWindow(w);
    Frames();
    return w;
  }
  bool Open(const std::string& id) {
    // Looks at the front window alone: an empty stack gives false, and so does a window covered by
    // another one.
    auto front = scene->container->FrontWindow();
    return front && front->name() == id;
  }
  // Counts requests that reached the peer, whether or not they were answered with success.
  size_t Rewards() { return SeenAt("reward/real_time_reward").size(); }

  GameLikeScene* scene = nullptr;
  int nexts = 0, continues = 0, overs = 0;
};

TEST_F(LevelEndTest, WinWindowShowsTheRoundAndItsButtons) {
  for (bool limitAd : {false, true}) {
    SCOPED_TRACE(limitAd ? "ads limited" : "ads allowed");
    User::only().limitAd = limitAd;
    auto w = ShowWin();
    EXPECT_TRUE(TextShown("Level 6"));
    EXPECT_TRUE(TextShown("27"));
    EXPECT_TRUE(TextShown("x50"));
    EXPECT_TRUE(TextShown("NEXT LEVEL"));
    EXPECT_EQ(TextShown("More"), !limitAd);
    EXPECT_EQ(w->doubleButton == nullptr, limitAd);
    EXPECT_EQ(scenetest::CountNodesNamed("Double Button"), limitAd ? 0 : 1);
    // The window has to go before the second pass, or its "More" text would still be found when
    // ads are limited.
    RootScene::DismissWindow(nullptr);
  }
}

TEST_F(LevelEndTest, NextLevelAsksForThePlainRewardOnce) {
  auto w = ShowWin();
  Answer("reward/real_time_reward", 200, R"({"variation":50,"currentAmount":150})");
  engine::LogCapture log;
  Tap(*w->getButton);
  // Calls the handler directly, so it is the window's lock and not the button that has to turn the
  // second tap away. The log line is counted to show that it stopped before doing anything.
  w->EarnNoAdTap();  // a second tap while the request runs
  ASSERT_TRUE(Until([&] { return nexts > 0; }));
  Settle();
  EXPECT_EQ(log.Count("Earn button tap"), 1);
  EXPECT_EQ(Rewards(), 1u);
  auto opened = OpenedAt("reward/real_time_reward");
  EXPECT_EQ(opened.value("rewardType", ""), "level_up");
  EXPECT_EQ(nexts, 1);
  EXPECT_FALSE(Open("WinWindow"));
  EXPECT_EQ(User::only().currency, 150);
}

TEST_F(LevelEndTest, FailedRewardLeavesTheWindowForAnotherTry) {
  auto w = ShowWin();
  Answer("reward/real_time_reward", 500, R"({"code":"SERVER.BUSY"})");
  Tap(*w->getButton);
  // The peer sees the request before its reply has unlocked the window. Waiting for the count
  // alone could let the next tap arrive while the lock is still on, and it would be ignored.
  ASSERT_TRUE(Until([&] { return Rewards() == 1 && !w->mLockButtons; }));
  EXPECT_EQ(nexts, 0);
  EXPECT_TRUE(Open("WinWindow"));

  Answer("reward/real_time_reward", 200, R"({"variation":50})");
  Tap(*w->getButton);
  ASSERT_TRUE(Until([&] { return nexts == 1; }));
  EXPECT_EQ(Rewards(), 2u);
}

TEST_F(LevelEndTest, DoubleRewardAfterAWatchedVideo) {
  // Signing in tells the host whose view the ad network signs.
  Answer("login", 200, R"({"uid":42})");
  bool signedIn = false;
  client().Login([&](bool ok, std::optional<std::string>) { signedIn = ok; });
  ASSERT_TRUE(Until([&] { return signedIn; }));
  auto w = ShowWin();
  Answer("reward/real_time_reward", 200, R"({"variation":100})");
  // Three attempts follow each other, two for the video and one for the plain reward. The first
  // takes the lock, so one request and one call of nextCallback must come out of them.
  Tap(*w->doubleButton);
  w->EarnTap();
  w->EarnNoAdTap();
  ASSERT_TRUE(Until([&] { return nexts > 0; }));
  Settle();
  EXPECT_EQ(Rewards(), 1u);
  auto opened = OpenedAt("reward/real_time_reward");
  EXPECT_EQ(opened.value("rewardType", ""), "level_up");
  ASSERT_TRUE(opened.contains("rewardParam")) << opened.dump();
  EXPECT_TRUE(opened["rewardParam"].value("isAd", false)) << opened.dump();
  EXPECT_TRUE(opened["rewardParam"].contains("signature")) << "the ad's proof was not passed on";
  EXPECT_EQ(opened["rewardParam"].value("userId", ""), "42") << "the proof names the player who signed in";
  EXPECT_EQ(nexts, 1);
}

TEST_F(LevelEndTest, UnwatchedVideoShowsTheToastAndUnlocks) {
  for (const char* outcome : {"failure", "noad"}) {
    SCOPED_TRACE(outcome);
    AdOutcome(outcome);
    auto w = ShowWin();
    Tap(*w->doubleButton);
    // The ad result comes back through the frame loop, so the toast and the unlocking are checked
    // a little later than the tap.
    Frames(2);
    EXPECT_TRUE(TextShown("No more ads now!"));
    EXPECT_FALSE(w->mLockButtons);
    EXPECT_TRUE(Open("WinWindow"));
    RootScene::DismissWindow(nullptr);
  }
  Settle();
  EXPECT_EQ(Rewards(), 0u);
  EXPECT_EQ(nexts, 0);
}

TEST_F(LevelEndTest, BackButtonInTheWinWindowMovesOnWithoutTheServer) {
  ShowWin();
  // Back calls nextCallback at once and sends no reward request, which is why the count is checked
  // without waiting.
  PressBack();
  EXPECT_EQ(nexts, 1);
  EXPECT_FALSE(Open("WinWindow"));
  PressBack();  // now the scene's own back
  Settle();
  EXPECT_EQ(nexts, 1);
  EXPECT_TRUE(peer.Seen().empty());
}

TEST_F(LevelEndTest, BackButtonWaitsForARunningRewardRequest) {
  auto w = ShowWin();
  Answer("reward/real_time_reward", 200, R"({"variation":50})");
  holdAnswers = true;  // the request is surely still running when back is pressed
  w->EarnNoAdTap();
  PressBack();
  EXPECT_EQ(nexts, 0);
  holdAnswers = false;
  ASSERT_TRUE(Until([&] { return nexts > 0; }));
  // The window has closed by now, so this press goes to the scene and must not move on a second
  // time.
  PressBack();
  Settle();
  EXPECT_EQ(nexts, 1) << "the next level was set up twice";
}

TEST_F(LevelEndTest, NoThanksAppearsAfterTheCountdown) {
  auto w = ShowGameover();
  EXPECT_TRUE(TextShown("CONTINUE?"));
  EXPECT_TRUE(TextShown("27"));
  EXPECT_TRUE(TextShown("Level 6"));
  // Still short of the 180 frames of the reveal, so the button exists but is disabled and its text
  // fully transparent. The 40 frames further down carry it past the end.
  Frames(150);
  EXPECT_FALSE(w->thanks->button->enabled());
  EXPECT_EQ(w->thanks->textElement()->text->color().a, 0);
  Tap(*w->thanks);
  EXPECT_EQ(overs, 0) << "usable before the countdown ended";
  Frames(40);  // 180 frames of reveal, then the end
  EXPECT_TRUE(w->thanks->button->enabled());
  EXPECT_EQ(w->thanks->textElement()->text->color().a, 1);
  Tap(*w->thanks);
  EXPECT_EQ(overs, 1);
}

TEST_F(LevelEndTest, BackButtonEndsTheRunBeforeTheCountdown) {
  ShowGameover();
  Frames(10);
  // Back does not wait for the countdown, unlike the "no thanks" button, which is still disabled
  // at this point.
  PressBack();
  EXPECT_EQ(overs, 1);
}

TEST_F(LevelEndTest, ContinueByVideo) {
  auto w = ShowGameover();
  Frames(30);
  engine::LogCapture log;
  w->ContinueTap();
  w->ContinueTap();
  w->BackTap();  // locked while the video runs
  EXPECT_EQ(overs, 0);
  Frames(2);
  EXPECT_EQ(log.Count("Continue button tap"), 1);
  // With no outcome set, the host's video counts as watched, so the run continues once despite the
  // two taps.
  EXPECT_EQ(continues, 1);
  EXPECT_FALSE(Open("GameoverWindow"));
}

TEST_F(LevelEndTest, ContinueWithoutAVideo) {
  AdOutcome("failure");
  auto w = ShowGameover();
  Frames(30);
  Tap(*w->continueButton);
  Frames(2);
  EXPECT_EQ(continues, 0);
  EXPECT_TRUE(TextShown("No more ads now!"));
  // A failed video must release the lock, or the back press below would be ignored and the player
  // could not leave the window.
  EXPECT_FALSE(w->mLockButtons);
  PressBack();
  EXPECT_EQ(overs, 1);
}

TEST_F(LevelEndTest, LimitedAdsMeanNoContinueButton) {
  // Set before the window is shown, because the window decides while it is being built whether to
  // have a continue button.
  User::only().limitAd = true;
  auto w = ShowGameover();
  EXPECT_EQ(w->continueButton, nullptr);
  EXPECT_EQ(scenetest::CountNodesNamed("Continue Button"), 0);
  Frames(200);
  Tap(*w->thanks);
  EXPECT_EQ(overs, 1);
}

}  // namespace
