// The check-in window on the real engine against the stand-in server: the seven days by how
// many were collected (the first day, the last, a finished cycle, a short status), the offer
// without videos, one request for two quick taps, closing after any answer, and the video.
#include "app/net/session_config.h"
#include "app/net/user.h"
#include "app/prizes/checkin_window.h"
#include "tests/app/frame/scene_fixture.h"
#include "tests/app/prizes/prizes_fixture.h"

using namespace app;

namespace {

// Runs CheckinWindow above a MenuStandIn scene and judges it by its day tiles, its buttons and the
// requests it sends. The fixture fills the static UserConfig and a paid default answer; a test
// changes what it needs and only then calls Show, so the window is built from the changed values.
// The collect and video tests then tap, wait for the window to leave the front and read the
// recorded requests. Holding answers back creates the moments in which a second tap or a second
// window can arrive first.
constexpr const char* kReward = "reward/real_time_reward";

class CheckinWindowTest : public prizetest::PrizesTest {
 protected:
  // The list is static and push_back only appends, so it is cleared before the seven entries go
  // in. Days count from 0 and amounts rise by 50: day 0 pays 50, day 6 pays 350.
  void SetUp() override {
    PrizesTest::SetUp();
    UserConfig::checkinToday = false;
    UserConfig::checkinList.clear();
    for (int d = 0; d < 7; ++d) UserConfig::checkinList.push_back({d, 50 * (d + 1)});
    Answer(kReward, 200, R"({"variation":50,"currentAmount":550})");
    menu = Open<prizetest::MenuStandIn>("MainScene");
  }
  // The 30 frames let the window finish opening before a test reads its tiles or taps its buttons.
  CheckinWindow* Show() {
    auto w = std::make_shared<CheckinWindow>();
    window = w.get();
    RootScene::ShowWindow(w);
    Frames(30);
    return window;
  }
  // Looks at the front window only, so it also turns false when another window covers an open
  // check-in. The test with a window above therefore counts windows instead.
  bool IsOpen() { return FrontWindow() == "CheckinWindow"; }
  CheckinElement& Day(int i) { return *window->days.at(static_cast<size_t>(i)); }
  // A tile without a sprite gives an empty string, so a missing picture fails a comparison instead
  // of crashing the test.
  std::string Sprite(int i) { return Day(i).image->sprite() ? Day(i).image->sprite()->name() : ""; }
  prizetest::MenuStandIn* menu = nullptr;
  // Borrowed: null until Show runs, and the scene holds the window afterwards. Do not read it once
  // the window has closed.
  CheckinWindow* window = nullptr;
};

struct DaysCase {
  const char* name;
  // Days already collected. As tiles count from 0, this number is also the index of today's tile:
  // 3 collected makes Day(3), the fourth tile, today.
  int checkinDays;
  int today;  // -1: none
};

// Mixes in WithParamInterface and not TestWithParam, because the fixture already has a gtest Test
// base and a second one would clash.
class CheckinDaysTest : public CheckinWindowTest, public ::testing::WithParamInterface<DaysCase> {};

TEST_P(CheckinDaysTest, PastTodayAndFutureDays) {
  UserConfig::checkinDays = GetParam().checkinDays;
  Show();
  // An assertion, as the loop below indexes all seven tiles and a shorter list would end in an
  // exception.
  ASSERT_EQ(window->days.size(), 7u);
  const char* words[] = {"one", "two", "three", "four", "five", "six", "seven"};
  for (int i = 0; i < 7; ++i) {
    const std::string seventh = i == 6 ? "_7" : "";
    const int today = GetParam().today;
    // With today at 3, tiles 0 to 2 are past, 3 is now and 4 to 6 are future. With -1 all seven
    // are past. The last tile adds its suffix, so on the seventh day it expects now_7.
    const std::string state = today >= 0 && i == today ? "now" : (today < 0 || i < today ? "past" : "future");
    EXPECT_EQ(Day(i).name(), "Day_" + std::to_string(i + 1));
    EXPECT_EQ(Sprite(i), "Textures/CheckinWindow/" + state + seventh) << i;
    EXPECT_EQ(Day(i).title->text->text(), words[i]);
    EXPECT_EQ(Day(i).count->text->text(), std::to_string(50 * (i + 1)));
  }
  const int t = GetParam().today;
  if (t >= 0) {
    EXPECT_EQ(Day(t).title->text->color(), engine::Color::FromRgb255(0xCD, 0x87, 0x00));
    EXPECT_EQ(Day(t).count->text->color(), engine::Color::FromRgb255(0xCD, 0x87, 0x00));
  }
  // The first tile is grey in every case but FirstDay, the finished cycles with -1 included.
  if (t != 0) {
    EXPECT_EQ(Day(0).count->text->color(), engine::Color::FromRgb255(0x72, 0x72, 0x72));
  }
  // The seventh tile is still to come only while today is 0 to 5; at 6 it is today itself, and at
  // -1 it is past.
  if (t >= 0 && t < 6) {
    EXPECT_EQ(Day(6).count->text->color(), engine::Color::FromRgb255(0x25, 0x6F, 0xC5));
  }
}

// The last argument turns the case name into the test's suffix, so names must be unique and made
// of letters and digits. 12 collected days must look the same as 7.
INSTANTIATE_TEST_SUITE_P(Cycle, CheckinDaysTest,
                         ::testing::Values(DaysCase{"FirstDay", 0, 0}, DaysCase{"MiddleDay", 3, 3},
                                           DaysCase{"SeventhDay", 6, 6}, DaysCase{"CycleDone", 7, -1},
                                           DaysCase{"BeyondTheCycle", 12, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Entries are placed by their day number, not by their position: {3, 40} is third in the list yet
// belongs to the fourth tile, and day 2 stays empty.
TEST_F(CheckinWindowTest, AShortStatusLeavesTheMissingDaysBlankRatherThanShifted) {
  UserConfig::checkinDays = 1;
  UserConfig::checkinList = {{0, 10}, {1, 20}, {3, 40}};
  Show();
  ASSERT_EQ(window->days.size(), 7u);
  EXPECT_EQ(Day(0).count->text->text(), "10");
  EXPECT_EQ(Day(1).count->text->text(), "20");
  EXPECT_EQ(Day(2).count->text->text(), "");
  EXPECT_EQ(Day(3).count->text->text(), "40");
  for (int i = 4; i < 7; ++i) EXPECT_EQ(Day(i).count->text->text(), "") << i;
}

// The limit is set before Show, since it decides which buttons are built. The node count also
// shows that no button was left in the scene without a pointer to it.
TEST_F(CheckinWindowTest, WithAdsLimitedOnlyCollectIsOffered) {
  User::only().limitAd = true;
  Show();
  EXPECT_FALSE(window->adButton);
  EXPECT_EQ(scenetest::CountNodesNamed("AdButton"), 0);
  ASSERT_TRUE(window->collectButton);
  EXPECT_EQ(window->collectButton->textElement()->text->text(), "Collect");
}

struct CollectCase {
  const char* name;
  int status;
  const char* body;
};

class CheckinCollectTest : public CheckinWindowTest, public ::testing::WithParamInterface<CollectCase> {};

// A paid, a refused and a broken answer must all end the same way: one request, a closed window
// and an unchanged day count.
TEST_P(CheckinCollectTest, TwoQuickTapsSendOneRequestAndTheWindowClosesOnTheAnswer) {
  Answer(kReward, GetParam().status, GetParam().body);
  UserConfig::checkinDays = 2;
  Show();
  // With the answer held back, the second tap falls while the first request is still running,
  // which is the case the button lock has to cover.
  holdAnswers = true;
  scenetest::Tap(*window->collectButton);
  scenetest::Tap(*window->collectButton);
  EXPECT_TRUE(IsOpen()) << "still open while the request runs";
  holdAnswers = false;
  ASSERT_TRUE(Until([&] { return !IsOpen(); }));
  // Leaves time for a second request to show up before the count; counting at once could miss it.
  Settle();
  ASSERT_EQ(SeenAt(kReward).size(), 1u);
  Json opened = OpenedAt(kReward);
  EXPECT_EQ(opened["rewardType"], "check_in");
  EXPECT_EQ(opened["rewardParam"]["isAd"], false);
  EXPECT_EQ(UserConfig::checkinDays, 2) << "the window changes no status itself";
}

INSTANTIATE_TEST_SUITE_P(Answers, CheckinCollectTest,
                         ::testing::Values(CollectCase{"Paid", 200, R"({"variation":150,"currentAmount":650})"},
                                           CollectCase{"AlreadyCollected", 400,
                                                       R"({"code":"ALREADY.DONE","message":"already"})"},
                                           CollectCase{"ServerDown", 500, "down"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both outcomes run on one window, so the second half also shows that a missing video leaves the
// button usable. The request asks for the video reward through isAd.
TEST_F(CheckinWindowTest, AVideoAsksForTheDoubledAmountAndNoVideoKeepsTheWindow) {
  SetAdOutcome("noad");
  Show();
  window->AdTap();
  // The lock is released once the attempt without a video is over; only then do an open window and
  // an empty request list mean anything.
  ASSERT_TRUE(Until([&] { return !window->mLockButtons; }));
  Settle();
  EXPECT_TRUE(IsOpen());
  EXPECT_TRUE(SeenAt(kReward).empty());
  EXPECT_EQ(Toasts(), std::vector<std::string>{"No more ads now!"});

  SetAdOutcome("success");
  window->AdTap();
  ASSERT_TRUE(Until([&] { return !IsOpen(); }));
  ASSERT_EQ(SeenAt(kReward).size(), 1u);
  EXPECT_EQ(OpenedAt(kReward)["rewardParam"]["isAd"], true);
}

// The request starts while the check-in is in front and is answered when Above covers it. Closing
// whatever is in front would also leave one window, so the name is checked after the count.
TEST_F(CheckinWindowTest, TheAnswerClosesTheCheckinNotAWindowOpenedAboveIt) {
  Show();
  holdAnswers = true;
  window->CollectTap();
  Frames(2);
  auto above = std::make_shared<WindowElement>("Above");
  RootScene::ShowWindow(above);
  holdAnswers = false;
  ASSERT_TRUE(Until([&] { return menu->container->GetWindowCount() == 1; }));
  EXPECT_EQ(FrontWindow(), "Above");
}

TEST_F(CheckinWindowTest, ScreenShowsPastTodayAndFutureDays) {
  UserConfig::checkinDays = 3;
  Show();
  auto shot = Shot("checkin_window");
  if (!shot) GTEST_SKIP() << "no offscreen renderer";
  // Day 4 is today (gold), day 1 is past (grey), day 7 is to come (blue).
  // Inside each tile, clear of its pictures: 20 in from the left edge, half way down.
  auto at = [&](int i) {
    engine::Vec2 c = scenetest::CentreOf(Day(i));
    return Pixel(shot, static_cast<int>(c.x - Day(i).size().x / 2 + 20), static_cast<int>(c.y));
  };
  // Indexes count from 0, so at(3) is day 4. The colour bounds are loose: grey needs red and blue
  // within 40 of each other, blue needs a lead of more than 60 over red.
  Rgb past = at(0), today = at(3), future = at(6);
  EXPECT_GT(today.r, 200);
  EXPECT_GT(today.g, 150);
  EXPECT_LT(today.b, 160) << "today is gold";
  EXPECT_LT(std::abs(past.r - past.b), 40) << "past is grey";
  EXPECT_GT(future.b, future.r + 60) << "the future is blue";
}

}  // namespace
