// The lottery ring on the real scene: the buttons by today's draws and the ad limit, the ring
// turned by its controller, the stop on the won card at least five seconds after the answer,
// the balance refreshed once it rests, and the failed draw.
#include "app/frame/currency_element.h"
#include "app/net/session_config.h"
#include "app/net/user.h"
#include "tests/app/prizes/prizes_fixture.h"

using namespace app;

namespace {

// Taps the buttons of LotteryScene and follows the ring by its animator's state names. A paid draw
// goes through Start, Spin, StopN and BaseN, a refused one ends in Exit. N is the place of the won
// amount in UserConfig::lotteryList counted from 1, so the card is lotterys[N - 1]. The list, the
// day's total and the answer are set before the scene opens, and the total, which the answer
// raises, decides which buttons show.
constexpr const char* kReward = "reward/real_time_reward";

class LotteryTest : public prizetest::PrizesTest {
 protected:
  // One amount for each of the five cards. The default win of 50 is the third amount, so draws
  // that keep this answer stop at Stop3 and take the balance from 500 to 550.
  void SetUp() override {
    PrizesTest::SetUp();
    UserConfig::lotteryList = {10, 20, 50, 100, 500};
    UserConfig::lotteryTodayTotal = 0;
    UserConfig::lotteryMax = 5;
    User::only().currency = 500;
    Answer(kReward, 200, R"({"variation":50,"currentAmount":550})");
  }
  LotteryScene* OpenRing() {
    ring = Open<LotteryScene>(LotteryScene::kSceneName);
    return ring;
  }
  std::string State() { return ring->animator->GetCurrentStateInfo(0).name; }
  // Enabled and interactable are separate flags: the first goes off while the ring turns, the
  // second when no draw is left.
  bool Enabled(const std::shared_ptr<ButtonElement>& b) { return b->button->enabled(); }
  bool Interactable(const std::shared_ptr<ButtonElement>& b) { return b->button->interactable(); }
  // Runs frames until the draw's answer has come back; false when it never does.
  bool UntilAnswered(int32_t totalAfter) {
    // Either sign ends the wait, so a draw that failed and released the lock would also give true;
    // the first-draw test therefore checks the total again. Call it after a tap has taken the
    // lock, or it returns at once.
    return Until([&] { return UserConfig::lotteryTodayTotal == totalAfter || !ring->mLockButtons; });
  }
  LotteryScene* ring = nullptr;
};

TEST_F(LotteryTest, FiveCardsStandOnTheRingWithCardFourInFront) {
  OpenRing();
  ASSERT_EQ(ring->lotterys.size(), 5u);
  EXPECT_EQ(ring->lotteryContainer->transform().parent(), &ring->root->transform()) << "under the scene's root";
  EXPECT_EQ(ring->lotteryContainer->transform().localPosition(), (engine::Vec3{0, 3, 16}));
  // Cards sit one slot further than their index: card 0 is in slot 1, and card 4 wraps round to
  // the front.
  EXPECT_EQ(ring->lotterys[4]->transform().localPosition(), (engine::Vec3{0, 0, -7}));
  EXPECT_EQ(ring->lotterys[0]->transform().localPosition(), LotteryScene::lotteryPosition()[1]);
  // Five cards share the circle, 72 degrees each, and card i is turned by -(i + 1) * 72: -72 for
  // card 0 and -288 for card 3.
  EXPECT_EQ(ring->lotterys[0]->transform().localEulerAngles(), (engine::Vec3{0, -72, 0}));
  EXPECT_EQ(ring->lotterys[3]->transform().localEulerAngles(), (engine::Vec3{0, -288, 0}));
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ring->lotterys[i]->name(), "Card_" + std::to_string(i));
    EXPECT_EQ(ring->lotterys[i]->textMesh->text, std::to_string(UserConfig::lotteryList[i]));
    EXPECT_EQ(ring->lotterys[i]->textHolder->transform().localPosition(), (engine::Vec3{0, -1.3f, 0}));
    EXPECT_EQ(ring->lotterys[i]->card->spriteRenderer()->sprite()->name(), "Textures/LotteryScene/card_" + std::to_string(i));
  }
  // Every slot is 7 from the ring's centre, in the horizontal plane.
  for (auto& p : LotteryScene::lotteryPosition()) EXPECT_NEAR(std::hypot(p.x, p.z), 7, 1e-4);
}

TEST_F(LotteryTest, FirstDrawOfTheDayStopsOnTheWonCardFiveSecondsAfterTheAnswerThenFreeReplacesStart) {
  OpenRing();
  EXPECT_TRUE(ring->startButton->active());
  EXPECT_FALSE(ring->freeButton->active());
  ring->StartTap();
  EXPECT_EQ(State(), "Start");
  ASSERT_TRUE(UntilAnswered(1));
  ASSERT_EQ(UserConfig::lotteryTodayTotal, 1);
  EXPECT_FALSE(ring->startButton->active()) << "Free replaces Start";
  EXPECT_TRUE(ring->freeButton->active());
  EXPECT_FALSE(Enabled(ring->startButton));
  EXPECT_FALSE(Enabled(ring->freeButton));
  EXPECT_FALSE(ring->mLockButtons);
  // Still turning for five seconds of game time.
  Frames(299);
  // Five seconds are 300 frames, so after 299 the ring must still spin and two more must take it
  // into the stop.
  EXPECT_EQ(State(), "Spin");
  Frames(2);
  EXPECT_EQ(State(), "Stop3") << "50 is the third card";
  EXPECT_EQ(ring->currency->count->text->text(), CurrencyElement::GetCurrencyText(500)) << "not yet";
  // Stop3 plays out before Base3 is reached; the buttons come back only at rest.
  ASSERT_TRUE(Until([&] { return State() == "Base3"; }));
  EXPECT_TRUE(Enabled(ring->startButton));
  EXPECT_TRUE(Enabled(ring->freeButton));
  // The card of 50 is in front of the ring, facing the camera.
  engine::Vec3 front = ring->lotterys[2]->transform().WorldPosition();
  // The ring's centre is at z 16 and its radius is 7, which puts the front card at 9.
  EXPECT_NEAR(front.x, 0, 1e-3);
  EXPECT_NEAR(front.z, 9, 1e-3);
  Frames(200);
  EXPECT_EQ(ring->currency->count->text->text(), CurrencyElement::GetCurrencyText(550));
  auto sent = OpenedAt(kReward);
  EXPECT_EQ(sent["rewardType"], "lucky_wheel");
  // Compares the whole object, so a free draw must not carry a signature or any other field.
  EXPECT_EQ(sent["rewardParam"], (Json{{"isAd", false}}));
}

TEST_F(LotteryTest, LaterDrawsNeedAVideoUpToTheLimit) {
  UserConfig::lotteryTodayTotal = 3;
  Answer(kReward, 200, R"({"variation":500,"currentAmount":1000})");
  OpenRing();
  ASSERT_TRUE(ring->freeButton->active());
  EXPECT_TRUE(Interactable(ring->freeButton));
  ring->FreeTap();
  ASSERT_TRUE(UntilAnswered(4));
  // Just past the five seconds. 500 is the fifth amount, hence Stop5.
  Seconds(5.1);
  EXPECT_EQ(State(), "Stop5");
  auto sent = OpenedAt(kReward);
  EXPECT_TRUE(sent["rewardParam"].value("isAd", false));
  EXPECT_TRUE(sent["rewardParam"].contains("signature")) << "the video's proof goes with it";
  // Past the limit "Free" still shows but cannot be tapped.
  UserConfig::lotteryTodayTotal = 6;
  // The change builds a new scene, so the pointer must be replaced before it is read again. The
  // total of 6 is above the maximum of 5.
  ring = ChangeTo<LotteryScene>(LotteryScene::kSceneName);
  ASSERT_TRUE(ring);
  EXPECT_TRUE(ring->freeButton->active());
  EXPECT_FALSE(Interactable(ring->freeButton));
  // Before the status has arrived the day looks used up.
  UserConfig::lotteryTodayTotal = 1000;
  ring = ChangeTo<LotteryScene>(LotteryScene::kSceneName);
  EXPECT_FALSE(Interactable(ring->freeButton));
}

// Without videos the free draw is the only one of the day, so Start stays visible but goes dead
// where otherwise Free would take its place.
TEST_F(LotteryTest, WithAdsLimitedFreeNeverShowsAndStartTurnsGreyAfterTheFreeDraw) {
  User::only().limitAd = true;
  OpenRing();
  EXPECT_FALSE(ring->freeButton->active());
  EXPECT_TRUE(Interactable(ring->startButton));
  ring->StartTap();
  ASSERT_TRUE(UntilAnswered(1));
  EXPECT_FALSE(ring->freeButton->active());
  EXPECT_TRUE(ring->startButton->active());
  EXPECT_FALSE(Interactable(ring->startButton));
  // The tint is 130/255 for red and 180/255 for alpha.
  EXPECT_NEAR(ring->startButton->image->color().r, 0.50980395f, 1e-6);
  EXPECT_NEAR(ring->startButton->image->color().a, 0.7058824f, 1e-6);
  // Long enough for the five seconds and the stop to pass, as coming to rest updates the buttons
  // again.
  Seconds(9);
  EXPECT_FALSE(ring->freeButton->active()) << "not after the ring rests either";
}

TEST_F(LotteryTest, FailedDrawStopsTheRingAndLeavesTheButtonsOff) {
  Answer(kReward, 400, R"({"code":"LIMIT.REACHED"})");
  OpenRing();
  ring->StartTap();
  ASSERT_TRUE(Until([&] { return State() == "Exit"; }));
  EXPECT_FALSE(Enabled(ring->startButton));
  EXPECT_FALSE(Enabled(ring->freeButton));
  // Waits beyond the five seconds of a paid draw, to show that no delayed stop moves the ring out
  // of Exit or turns the buttons back on.
  Seconds(8);
  EXPECT_EQ(State(), "Exit");
  EXPECT_FALSE(Enabled(ring->startButton));
}

TEST_F(LotteryTest, BackGoesToTheMenuMarkedAsLeftForAVideoGame) {
  bool marked = false;
  LotteryScene::onBackToMain = [&] { marked = true; };
  OpenRing();
  ring->BackTap();
  Frames(2);
  EXPECT_TRUE(marked);
  EXPECT_EQ(ActiveScene(), "MainScene");
  // The callback is static and refers to a local variable, so it must be cleared before the test
  // returns or a later scene could call into a dead stack frame.
  LotteryScene::onBackToMain = nullptr;
}

}  // namespace
