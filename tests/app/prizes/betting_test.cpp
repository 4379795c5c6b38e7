// The lucky-number scene, its bet window, countdown, history and guide on the real engine
// against a stand-in server: the stake rules of the bet window, what "OK" sends, the board's
// marks, the countdown's refresh and its end, paging of the history and the draw checks.
#include "app/frame/toast.h"
#include "app/net/session_config.h"
#include "app/net/user.h"
#include "app/frame/cooldown.h"
#include "app/frame/go_betting_window.h"
#include "app/frame/menu_hooks.h"
#include "app/prizes/bet_guide_window.h"
#include "app/prizes/bet_history_element.h"
#include "app/prizes/bet_history_window.h"
#include "app/prizes/betting_entry.h"
#include "app/prizes/betting_scene.h"
#include "app/prizes/join_window.h"
#include "app/prizes/prize_hooks.h"
#include "app/ui/default.h"
#include "tests/app/prizes/prizes_fixture.h"

using namespace app;

namespace {

constexpr const char* kPool = "reward_pool/get_reward_pool_info";
constexpr const char* kCurrent = "ante_info/get_ante_info";
constexpr const char* kAnte = "ante_info/ante";
constexpr const char* kHistory = "ante_info/get_ante_info_by_serial_num";
constexpr const char* kMessages = "get_messages";
// The bytes 0 to 31: their SHA-256, and the numbers they give (worked out by hand).
constexpr const char* kSeed = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
constexpr const char* kCommitment = "630dcd2966c4336691125448bbb25b4ff412a49c732db2c8abc1b8581bd710dd";
// The same seed gives 44 for period 4 and 23 for period 7, so the period takes part in the draw. A
// test that moves to another period or limit needs its own number worked out.
constexpr int kPeriod4Number = 44;  // period 4, numbers 1 to 49
constexpr int kPeriod7Number = 23;  // period 7, numbers 1 to 49

// Builds the JSON of an ended pool. The commitment is fixed while the winning number and seed come
// from the caller, so a test can pair a number with a seed that doesn't give it. The limit of 48
// stands for numbers 1 to 49, the range both constants above were worked out for.
std::string DrawnPool(int period, int winning, const std::string& seed) {
  return R"({"periodsNumber":)" + std::to_string(period) + R"(,"state":"ENDED","anteNumberLimit":48,"rewardMultiple":49,)"
         R"("lotteryTime":1699990000,"winningNumber":)" + std::to_string(winning) + R"(,"drawCommitment":")" +
         kCommitment + R"(","drawSeed":")" + seed + R"("})";
}

// The starting state is an open period 5 with its draw an hour away, a drawn period 4, a balance
// of 1000 and no bets or messages. Tests replace a pool or an answer before OpenScene, because the
// scene picks them up while it opens.
class BettingTest : public prizetest::PrizesTest {
 protected:
  void SetUp() override {
    PrizesTest::SetUp();
    User::only().currency = 1000;
    SetPool(5, 48, clock->UnixSeconds() + 3600);
    Answer(kCurrent, 200, "[]");
    Answer(kMessages, 200, "[]");
    // The open period 5 comes from GlobalConfig, so what the scene asks for here on opening is the
    // result of the period before it, 4.
    Answer(kPool, 200, DrawnPool(4, kPeriod4Number, kSeed));
    // This canned answer fits one stake of 700 out of 1000: 1000 - 700 = 300. It doesn't follow
    // what a test really bets.
    Answer(kAnte, 200, R"({"variation":-700,"currentAmount":300})");
    PrizeHooks::showMessage = nullptr;
    engine::SystemLanguage::Override(std::nullopt);
  }
  // The hook and the language override are global and outlive a test. A hook set by a test holds
  // references to that test's locals, so it must be gone before anything else can call it.
  void TearDown() override {
    PrizeHooks::showMessage = nullptr;
    engine::SystemLanguage::Override(std::nullopt);
    PrizesTest::TearDown();
  }
  // Puts a new pool object in the global rather than changing the old one. `lotteryTime` is in
  // Unix seconds. Call it before OpenScene to have the scene open with it.
  static void SetPool(int period, int numberLimit, int64_t lotteryTime) {
    auto pool = std::make_shared<BettingPool>();
    pool->period = period;
    pool->state = BettingPool::State::Release;
    pool->numberLimit = numberLimit;
    pool->lotteryTime = static_cast<int32_t>(lotteryTime);
    GlobalConfig::currentBettingPool = pool;
  }
  // Opens a new scene each time and moves `scene` to it, so pointers taken from an earlier scene
  // must not be used afterwards. Settling before the return lets tests read what the opening
  // requests brought, such as `didBettings` and `lastWinNumber`.
  BettingScene* OpenScene() {
    scene = Open<BettingScene>(BettingScene::kSceneName);
    Settle();
    return scene;
  }
  // Looks in the current scene rather than in `scene`, so it also works after the app has changed
  // scenes. The result is null when there is no scene or container, or when the front window is of
  // another type, which lets tests use it to check that a window is gone.
  template <class W>
  std::shared_ptr<W> Front() {
    auto* s = RootScene::GetCurrentSceneScript();
    return s && s->container ? std::dynamic_pointer_cast<W>(s->container->FrontWindow()) : nullptr;
  }
  // Chooses the numbers on the board and opens the bet window.
  std::shared_ptr<BettingWindow> Join(std::initializer_list<int> numbers) {
    // Numbers start at 1 and the elements at index 0, so number 7 is element 6. OpenScene must
    // have run, and each number must be on the board.
    for (int n : numbers) scene->numberElements[static_cast<size_t>(n - 1)]->button->onClick().Invoke();
    scene->joinButton->button->onClick().Invoke();
    Frames(1);
    return Front<BettingWindow>();
  }
  // Types `text` into the field and leaves it, as a player does.
  static void Type(BettingWindow& w, const std::string& text) {
    // The field stays active here, so a test can check the text's colour while the player is still
    // typing.
    w.input->inputField->ActivateInputField();
    w.input->inputField->SetText(text);
  }
  // Leaving the field settles the stake: an acceptable one is found in `mWillBettings` afterwards,
  // and a too high one has become 0.
  static void Leave(BettingWindow& w) { w.input->inputField->DeactivateInputField(); }
  // The inner slider runs from 0 to 1, so the stake is scaled into the window's range: 800 between
  // 500 and 1500 is (800 - 500) / 1000 = 0.3. The maximum must be above the minimum, or the
  // divisor is zero.
  static void Slide(BettingWindow& w, float stake) {
    w.slider->slider->SetValue((stake - w.slider->min()) / (w.slider->max() - w.slider->min()));
  }
  // Joins the digits in display order without separators, so 3 hours, 25 minutes and 7 seconds
  // read "032507".
  static std::string Digits(const DrawtimeElement& d) {
    std::string out;
    for (auto& digit : d.digitElements) out += digit->digit->text->text();
    return out;
  }
  // Compares red, green and blue with a small tolerance and leaves alpha out, so a fading text
  // still matches its colour.
  static bool Same(engine::Color a, engine::Color b) {
    return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f;
  }
  // Set by OpenScene alone. When the app opens a scene by itself, this still points to the earlier
  // one, and the test has to ask RootScene for the current script.
  BettingScene* scene = nullptr;
};

// The limit is one less than the highest number: 48 shows 1 to 49, and 0 still shows number 1.
// Checking the count together with the last visible number catches gaps that either check alone
// would miss.
TEST_F(BettingTest, TheBoardShowsTheNumbersUpToTheLimitPlusOne) {
  struct Case { int limit, shown; };
  for (const Case& c : {Case{48, 49}, Case{36, 37}, Case{0, 1}}) {
    SetPool(5, c.limit, clock->UnixSeconds() + 3600);
    OpenScene();
    int shown = 0, highest = 0;
    for (auto& e : scene->numberElements) {
      if (!e->active()) continue;
      ++shown;
      highest = e->number();
    }
    EXPECT_EQ(shown, c.shown) << c.limit;
    EXPECT_EQ(highest, c.limit + 1) << c.limit;
    EXPECT_EQ(scene->rollText->text->text(), "No. 5");
    EXPECT_EQ(scene->countdownText->text->text(), "Countdown to draw(NO.5)");
    if (c.limit == 36) Shot("betting_board_36");
  }
}

// Stakes not yet sent already count against the balance: of 1000, the 700 on number 7 leaves 300
// for number 12. That makes 300 the end of its slider, turns a typed 400 red and lets 300 pass.
TEST_F(BettingTest, AStakeRunsFromTheMinimumToWhatTheBalanceLeavesAndATooHighOneIsDropped) {
  OpenScene();
  scene->JoinTap();
  EXPECT_EQ(Toasts(), std::vector<std::string>{"Choose a number first"});
  auto window = Join({7, 12});
  ASSERT_TRUE(window);
  EXPECT_EQ(window->mCurrentNumber, 7) << "the lowest chosen number first";
  EXPECT_TRUE(window->numberElements.at(7)->mSelected);
  Type(*window, "700");
  Leave(*window);
  EXPECT_EQ(window->mWillBettings.at(7), 700);

  window->numberElements.at(12)->button->onClick().Invoke();
  EXPECT_EQ(window->mCurrentNumber, 12);
  EXPECT_FLOAT_EQ(window->slider->min(), 100);
  EXPECT_FLOAT_EQ(window->slider->max(), 300);
  EXPECT_TRUE(window->slider->slider->enabled());
  EXPECT_EQ(window->input->inputField->text(), "0");
  Type(*window, "400");
  EXPECT_TRUE(Same(window->input->text->text->color(), Default::mainTextErrorColor));
  Frames(130);  // the window's pop-in and the toast are over
  Shot("betting_window_error");
  Leave(*window);
  // A dropped stake leaves an entry of 0 for the chosen number, which `at` relies on. This differs
  // from a slider moved back to an already placed stake, where the entry is removed.
  EXPECT_EQ(window->mWillBettings.at(12), 0);
  Type(*window, "300");
  EXPECT_TRUE(Same(window->input->text->text->color(), Default::mainTextColor));
  // Below the minimum, above a million: never acceptable.
  EXPECT_FALSE(window->InputCurrencyTextIsSafe(12, 99));
  // With this balance, the 700 pending on number 7 still leaves far more than a million, so the
  // refusal of 1000001 comes from the upper limit and not from a lack of money.
  User::only().currency = 5000000;
  EXPECT_FALSE(window->InputCurrencyTextIsSafe(12, 1000001));
  EXPECT_TRUE(window->InputCurrencyTextIsSafe(12, 1000000));
}

// What is already placed can't be taken back, so the range starts there: 200 + 300 = 500, up to
// 500 + 1000 = 1500 with the whole balance added. The field shows the total, while `mWillBettings`
// holds only the addition, 800 - 500 = 300.
TEST_F(BettingTest, MovingAStakedNumbersSliderChangesOnlyItsNewPart) {
  Answer(kCurrent, 200,
         R"([{"rewardPoolPeriodsNumber":5,"anteNumber":3,"anteAmount":200},{"rewardPoolPeriodsNumber":5,"anteNumber":3,"anteAmount":300}])");
  OpenScene();
  EXPECT_EQ(scene->didBettings->at(3), 500) << "two bets on one number are summed";
  EXPECT_EQ(scene->numberElements[2]->mBetStatus, NumberElement::BetStatus::DidBet);
  auto window = Join({3});
  ASSERT_TRUE(window);
  EXPECT_FLOAT_EQ(window->slider->min(), 500);
  EXPECT_FLOAT_EQ(window->slider->max(), 1500);
  EXPECT_EQ(window->input->inputField->text(), "500");
  EXPECT_EQ(window->numberElements.at(3)->mBetStatus, NumberElement::BetStatus::DidBet);
  Slide(*window, 800);
  EXPECT_EQ(window->mWillBettings.at(3), 300);
  EXPECT_EQ(window->input->inputField->text(), "800");
  Slide(*window, 500);
  EXPECT_EQ(window->mWillBettings.count(3), 0u) << "back to the placed stake: nothing new";
  Type(*window, "400");
  EXPECT_TRUE(Same(window->input->text->text->color(), Default::mainTextErrorColor)) << "below what is placed";
}

// Covers both ends of OK. With all stakes at zero it closes the window and clears the choice
// without a request; with one stake set it sends that one and leaves out the other chosen numbers.
TEST_F(BettingTest, OkSendsOnlyTheNewStakesAndNothingWhenAllAreZero) {
  OpenScene();
  auto window = Join({7, 12});
  ASSERT_TRUE(window);
  window->okButton->button->onClick().Invoke();
  Settle();
  EXPECT_TRUE(SeenAt(kAnte).empty());
  EXPECT_TRUE(scene->selectedNumbers.empty());
  EXPECT_FALSE(scene->numberElements[6]->mSelected);
  EXPECT_FALSE(Front<BettingWindow>());

  // The window starts on the lowest chosen number, so the 700 typed next goes to 7, while 12 and
  // 20 stay at zero.
  window = Join({7, 12, 20});
  Type(*window, "700");
  Leave(*window);
  window->okButton->button->onClick().Invoke();
  ASSERT_TRUE(Until([&] { return Front<JoinWindow>() != nullptr; }));
  EXPECT_EQ(OpenedAt(kAnte)["anteParam"], Json::parse(R"({"7":700})"));
  EXPECT_EQ(scene->didBettings->at(7), 700);
  EXPECT_EQ(scene->numberElements[6]->mBetStatus, NumberElement::BetStatus::DidBet);
  EXPECT_TRUE(scene->selectedNumbers.empty());
  // The canned answer gives this balance by either of its fields: 1000 - 700, or the current
  // amount of 300.
  EXPECT_EQ(User::only().currency, 300);
  Frames(30);
  Shot("betting_join_success");
}

// After a refusal the number stays chosen, so the player can try again, and nothing is entered as
// placed.
TEST_F(BettingTest, ARefusedBetKeepsTheChoiceAndSaysSo) {
  Answer(kAnte, 400, R"({"code":"BETTING.CLOSED","msg":"closed"})");
  OpenScene();
  auto window = Join({9});
  Type(*window, "150");
  Leave(*window);
  window->okButton->button->onClick().Invoke();
  // This wait ends when the request has been seen, which can be before its answer is handled. The
  // settling that follows gives the toast time to appear.
  ASSERT_TRUE(Until([&] { return !SeenAt(kAnte).empty(); }));
  Settle();
  auto toasts = Toasts();
  EXPECT_NE(std::find(toasts.begin(), toasts.end(), "Cannot place bets at settlement time"), toasts.end());
  EXPECT_EQ(scene->selectedNumbers, std::set<int32_t>{9});
  EXPECT_EQ(scene->didBettings->count(9), 0u);
}

// Opens the scene three times with different results of period 4: a number its seed doesn't give,
// the right one, and one without any proof. The last must stay silent rather than count as a
// failed check.
TEST_F(BettingTest, ThePreviousWinnerShowsGoldUnlessStakedAndItsDrawIsChecked) {
  Answer(kCurrent, 200, R"([{"rewardPoolPeriodsNumber":5,"anteNumber":3,"anteAmount":200}])");
  Answer(kPool, 200, DrawnPool(4, 3, kSeed));  // 3 does not follow from the seed
  OpenScene();
  EXPECT_EQ(scene->lastWinNumber, 3);
  // Number 3 is both staked and the last winner here, and one element shows a single status, so
  // this fixes which of the two comes first.
  EXPECT_EQ(scene->numberElements[2]->mBetStatus, NumberElement::BetStatus::DidBet) << "staked shows over winning";
  EXPECT_TRUE(scene->drawCheckText->active());
  EXPECT_EQ(scene->drawCheckText->text->text(), "Draw of No.4 failed its check");

  Answer(kCurrent, 200, "[]");
  Answer(kPool, 200, DrawnPool(4, kPeriod4Number, kSeed));
  OpenScene();
  EXPECT_EQ(scene->numberElements[kPeriod4Number - 1]->mBetStatus, NumberElement::BetStatus::WinBet);
  EXPECT_EQ(scene->drawCheckText->text->text(), "Draw of No.4 checked: its seed gives 44");
  // An older server sends neither seed nor commitment: nothing to say.
  Answer(kPool, 200, R"({"periodsNumber":4,"state":"ENDED","anteNumberLimit":48,"winningNumber":9})");
  OpenScene();
  EXPECT_EQ(scene->numberElements[8]->mBetStatus, NumberElement::BetStatus::WinBet);
  EXPECT_FALSE(scene->drawCheckText->active());
  // Choose two, stake one, and look at the board as a player does.
  scene->numberElements[6]->button->onClick().Invoke();
  scene->numberElements[19]->button->onClick().Invoke();
  (*scene->didBettings)[12] = 300;
  // The stake on 12 was written straight into the map, so the board has to be told to refresh its
  // marks.
  scene->UpdateNumbers();
  Frames(2);
  Shot("betting_board");
}

// Of the three messages only id 2 gets through. Id 1 comes from another source, and id 3 has the
// lucky-number source without the "/winner" ending, so a filter on the common beginning alone
// would fail here.
TEST_F(BettingTest, TheLuckyNumberMessageIsShownOnce) {
  Answer(kMessages, 200,
         R"([{"id":1,"title":"Hello","content":"x","source":"/admin"},)"
         R"({"id":2,"title":"Lucky number No.4","content":"won","source":"/lucky_number_reward/winner"},)"
         R"({"id":3,"title":"Lucky number No.3","content":"lost","source":"/lucky_number_reward"}])");
  std::vector<int32_t> shown;
  PrizeHooks::showMessage = [&](const Message& m) { shown.push_back(m.id); };
  OpenScene();
  EXPECT_EQ(shown, std::vector<int32_t>{2});
}

// Checks the countdown in two stages: first how often its update event runs, then what happens
// when the clock passes the draw time.
TEST_F(BettingTest, TheCountdownRefreshesEveryTenthFrameAndItsEndOpensTheNewPeriod) {
  SetPool(5, 48, clock->UnixSeconds() + 3 * 3600 + 25 * 60 + 7);
  OpenScene();
  EXPECT_EQ(Digits(*scene->drawtime), "032507");
  int calls = 0;
  // Starts the frame count afresh so that the next frame is frame 0. Otherwise the number of calls
  // in 25 frames would depend on how many frames opening the scene took.
  scene->drawtime->behaviour->mFilter = 0;
  scene->drawtime->behaviour->SetUpdateEvent([&] { ++calls; });
  Frames(25);
  EXPECT_EQ(calls, 3) << "frames 0, 10 and 20";
  // The counting callback took the place of the one that writes the digits, so that one is put
  // back before the picture and the rest of the countdown.
  scene->drawtime->behaviour->SetUpdateEvent([d = scene->drawtime.get()] { d->UpdateDigits(); });
  Shot("betting_countdown");

  // The draw time passes: the current pool is fetched and the scene opens again with it.
  Answer(kPool, 200,
         R"({"periodsNumber":6,"state":"RELEASE","anteNumberLimit":36,"lotteryTime":)" +
             std::to_string(clock->UnixSeconds() + 99999) + "}");
  // Kept only to compare addresses. Once the new scene is open, the old one must not be read
  // through this pointer.
  BettingScene* old = scene;
  // One second more than the time left, so the draw time is clearly past.
  clock->Advance(3 * 3600 + 25 * 60 + 8);
  ASSERT_TRUE(Until([&] { return RootScene::GetCurrentSceneScript() != old; }));
  Frames(2);
  auto* fresh = dynamic_cast<BettingScene*>(RootScene::GetCurrentSceneScript());
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->rollText->text->text(), "No. 6");
  // A limit of 36 shows 37 numbers, so index 37, number 38, is the first hidden one. This proves
  // that the new pool's limit is used and not the old 48.
  EXPECT_FALSE(fresh->numberElements[37]->active());
  EXPECT_EQ(GlobalConfig::currentBettingPool->period, 6);
}

// A pool can still carry an old draw time when the scene opens. If the countdown ran and ended at
// once, the scene could fetch and reopen over and over, so it must not start at all.
TEST_F(BettingTest, ADrawTimeAlreadyPastNeverRunsTheCountdown) {
  SetPool(5, 48, clock->UnixSeconds() - 5);
  OpenScene();
  // Thirty frames give three chances for a refresh at every tenth frame, enough to show a
  // countdown that started by mistake.
  Frames(30);
  EXPECT_FALSE(scene->drawtime->behaviour->mStart);
  EXPECT_EQ(RootScene::GetCurrentSceneScript(), scene);
  EXPECT_TRUE(SeenAt(kPool).size() <= 1u) << "only the previous period's pool";
}

// When the new pool can't be fetched, the player stays in the scene that is open, and the stopped
// countdown doesn't reach its end a second time.
TEST_F(BettingTest, AFailedFetchAtTheEndLeavesTheOldPeriodWithTheCountdownStopped) {
  SetPool(5, 48, clock->UnixSeconds() + 2);
  OpenScene();
  // Set after the scene has opened, so the request for the previous period succeeds and only the
  // one at the end of the countdown fails.
  Answer(kPool, 500, "{}");
  clock->Advance(3);
  // Twelve frames hold at least one tenth-frame refresh, which is where the countdown notices that
  // its time has passed.
  Frames(12);
  Settle(40);
  EXPECT_EQ(RootScene::GetCurrentSceneScript(), scene);
  EXPECT_FALSE(scene->drawtime->behaviour->mStart);
}

class BetHistoryTest : public BettingTest {
 protected:
  // Goes through the board's record button and returns when the first page is in. It uses EXPECT
  // because gtest's ASSERT macros can't be used in a function that returns a value, so callers
  // check the pointer themselves.
  std::shared_ptr<BetHistoryWindow> OpenHistory() {
    OpenScene();
    scene->recordButton->button->onClick().Invoke();
    Frames(1);
    auto window = Front<BetHistoryWindow>();
    EXPECT_TRUE(window);
    if (window) {
      EXPECT_TRUE(Until([&] { return !window->isLoading; }));
    }
    return window;
  }
  // Reads the rows in the order they are laid out, headers included, so one comparison covers
  // grouping, sorting and repeats.
  static std::vector<std::string> Rows(const BetHistoryWindow& w) {
    std::vector<std::string> out;
    for (auto& c : w.scrollView->content->children) out.push_back(c->name());
    return out;
  }
  // `drawn` is pasted in before the closing brace, so it must be empty or start with a comma, as
  // the result of Drawn does.
  static std::string Bet(int period, int number, int amount, const std::string& drawn) {
    return R"({"rewardPoolPeriodsNumber":)" + std::to_string(period) + R"(,"anteNumber":)" + std::to_string(number) +
           R"(,"anteAmount":)" + std::to_string(amount) + R"(,"ctime":1699990000)" + drawn + "}";
  }
  // In a bet, `winningNumber` is a boolean that says whether this bet won, and the number itself
  // is in `drawnNumber`. In a pool, `winningNumber` is the number.
  static std::string Drawn(int number, int drawnNumber, const std::string& seed) {
    return R"(,"winningNumber":)" + std::string(number == drawnNumber ? "true" : "false") +
           R"(,"drawnNumber":)" + std::to_string(drawnNumber) + R"(,"anteNumberLimit":48,"drawSeed":")" + seed +
           R"(","drawCommitment":")" + kCommitment + "\"";
  }
};

TEST_F(BetHistoryTest, APeriodRepeatedOnTwoPagesHasOneHeader) {
  Answer(kHistory, 200, "[" + Bet(7, 9, 100, "") + "," + Bet(7, 3, 200, "") + "]");
  auto window = OpenHistory();
  ASSERT_TRUE(window);
  EXPECT_EQ(Rows(*window), (std::vector<std::string>{"Header No.7", "No.7 3", "No.7 9"})) << "sorted by number";
  EXPECT_EQ(window->mIndex, 1);
  bool done = false;
  window->LoadMore([&] { done = true; });
  ASSERT_TRUE(Until([&] { return done; }));
  EXPECT_EQ(Rows(*window), (std::vector<std::string>{"Header No.7", "No.7 3", "No.7 9", "No.7 3", "No.7 9"}));
  EXPECT_EQ(window->mIndex, 2);
  // One header and four bets, each 120 high, make 600.
  EXPECT_FLOAT_EQ(window->scrollView->content->size().y, 5 * 120);
  auto seen = SeenAt(kHistory);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[0].target.find("serialNum=0"), std::string::npos);
  EXPECT_NE(seen[1].target.find("serialNum=1"), std::string::npos);
  // While a page is on its way, another ask sends nothing and is done at once.
  holdAnswers = true;
  // Passing no callback is allowed. With its answer held back, this request keeps the window
  // loading while LoadNew is tried.
  window->LoadMore(nullptr);
  bool second = false;
  window->LoadNew([&] { second = true; });
  // No frame has run since the call, so the callback must have been called inside LoadNew itself.
  EXPECT_TRUE(second);
  holdAnswers = false;
  ASSERT_TRUE(Until([&] { return !window->isLoading; }));
  // Two earlier pages and the held one; LoadNew added none.
  EXPECT_EQ(SeenAt(kHistory).size(), 3u);
}

// `mIndex` moves on only after a page with bets. An empty page leaves it at 0, so bets placed
// later are found by asking for the same page again.
TEST_F(BetHistoryTest, NoBetsLeaveTheListEmptyAndAskPageZeroAgain) {
  Answer(kHistory, 200, "[]");
  auto window = OpenHistory();
  ASSERT_TRUE(window);
  EXPECT_TRUE(Rows(*window).empty());
  bool done = false;
  window->LoadMore([&] { done = true; });
  ASSERT_TRUE(Until([&] { return done; }));
  EXPECT_EQ(window->mIndex, 0);
  EXPECT_NE(SeenAt(kHistory).back().target.find("serialNum=0"), std::string::npos);
}

TEST_F(BetHistoryTest, APeriodWhoseDrawDoesNotCheckOutIsMarked) {
  std::string tamperedSeed = kSeed;
  // Changes the last of the 64 hex digits from f to e, so the SHA-256 of the seed no longer equals
  // the commitment.
  tamperedSeed[63] = 'e';
  Answer(kHistory, 200,
         "[" + Bet(7, kPeriod7Number, 100, Drawn(kPeriod7Number, kPeriod7Number, kSeed)) + "," +
             Bet(7, 5, 300, Drawn(5, kPeriod7Number, kSeed)) + "]");
  auto window = OpenHistory();
  ASSERT_TRUE(window);
  ASSERT_EQ(window->bettings.size(), 2u);
  // The bets are sorted by number, so the first is the lost one on 5. A lost bet passes as well,
  // since the check is about the draw and not about winning.
  EXPECT_EQ(window->bettings[0].drawCheck, DrawCheck::Passed);
  auto header = std::dynamic_pointer_cast<BetHeaderElement>(window->scrollView->content->children[0]);
  ASSERT_TRUE(header);
  EXPECT_FALSE(header->drawCheck) << "a draw that holds is not marked";
  Frames(30);
  Shot("bet_history");

  struct Case { const char* name; std::string page; };
  // Each case breaks one link: the seed doesn't match the commitment, the drawn 6 isn't the 23 the
  // seed gives, a bet on 5 claims to win although 23 was drawn, or a commitment comes without its
  // seed.
  const Case tampered[] = {
      {"seed", "[" + Bet(7, 5, 300, Drawn(5, kPeriod7Number, tamperedSeed)) + "]"},
      {"number", "[" + Bet(7, 5, 300, Drawn(5, 6, kSeed)) + "]"},
      {"result", "[" + Bet(7, 5, 300, R"(,"winningNumber":true,"drawnNumber":23,"anteNumberLimit":48,"drawSeed":")" +
                                          std::string(kSeed) + R"(","drawCommitment":")" + kCommitment + "\"") + "]"},
      {"seed withheld", "[" + Bet(7, 5, 300, R"(,"winningNumber":false,"drawnNumber":23,"anteNumberLimit":48,"drawCommitment":")" +
                                                 std::string(kCommitment) + "\"") + "]"},
  };
  for (const Case& c : tampered) {
    Answer(kHistory, 200, c.page);
    bool done = false;
    // LoadNew replaces the list instead of adding to it, so each round ends with exactly one bet,
    // whatever the round before left.
    window->LoadNew([&] { done = true; });
    ASSERT_TRUE(Until([&] { return done; })) << c.name;
    Frames(1);
    ASSERT_EQ(window->bettings.size(), 1u) << c.name;
    EXPECT_EQ(window->bettings[0].drawCheck, DrawCheck::Failed) << c.name;
    auto marked = std::dynamic_pointer_cast<BetHeaderElement>(window->scrollView->content->children.front());
    ASSERT_TRUE(marked) << c.name;
    ASSERT_TRUE(marked->drawCheck) << c.name;
    EXPECT_EQ(marked->drawCheck->text->text(), "Draw check failed") << c.name;
  }
  Frames(30);
  Shot("bet_history_failed_check");
}

TEST_F(BettingTest, TheGuideIsInTheDevicesLanguageWithEnglishForAnyOther) {
  struct Case { const char* device; const char* shown; float mulY, height; };
  // Spanish has no text of its own and must get the English one with the English layout, 0.88 and
  // 1290. The other languages differ in length, so each has its own content height and position
  // for `mul`.
  for (const Case& c : {Case{"Spanish", "English", 0.88f, 1290}, Case{"Portuguese", "Portuguese", 0.89f, 1469},
                        Case{"Indonesian", "Indonesian", 0.845f, 1483}, Case{"English", "English", 0.88f, 1290}}) {
    engine::SystemLanguage::Override(std::string(c.device));
    OpenScene();
    scene->helpButton->button->onClick().Invoke();
    Frames(1);
    auto guide = Front<BetGuideWindow>();
    ASSERT_TRUE(guide) << c.device;
    EXPECT_EQ(guide->language, c.shown);
    EXPECT_EQ(guide->desc->text->text(), guide->mLangDescs.at(c.shown));
    EXPECT_FLOAT_EQ(guide->scrollView->content->size().y, c.height) << c.device;
    EXPECT_FLOAT_EQ(guide->mul->rectTransform().anchorMin().y, c.mulY) << c.device;
    Frames(30);
    Shot(std::string("bet_guide_") + c.device);
  }
}

}  // namespace

namespace {

// A plain scene is enough to play the menu: the suggestion gets it as its argument and opens its
// window there.
class MenuLike : public MyScene {};

// The menu's suggestion after a game, as the prizes room fills it.
TEST_F(BettingTest, TheMenusSuggestionMarksTodaysOfferTakenOnlyWhenAcceptedAndOpensTheScene) {
  RegisterBettingSuggestion();
  ASSERT_TRUE(MenuHooks::bettingSuggestion);
  auto* menu = Open<MenuLike>("MainScene");
  // Despite the name, true means that today's offer is still open; accepting it turns this to
  // false.
  ASSERT_TRUE(Cooldown::only().IsLukcyNumberGameCooldown());

  MenuHooks::bettingSuggestion(*menu);
  Frames(30);
  auto refused = Front<GoBettingWindow>();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->from(), GoBettingWindow::From::Main);
  refused->CloseTap();
  Frames(2);
  EXPECT_FALSE(Front<GoBettingWindow>());
  EXPECT_TRUE(Cooldown::only().IsLukcyNumberGameCooldown()) << "closing takes nothing";

  // The offer can be made again because closing the first window didn't use it up.
  MenuHooks::bettingSuggestion(*menu);
  Frames(30);
  auto accepted = Front<GoBettingWindow>();
  ASSERT_TRUE(accepted);
  accepted->MoreTap();
  Frames(2);
  // Accepting does two things, and both are checked: it uses up today's offer and it opens the
  // betting scene.
  EXPECT_FALSE(Cooldown::only().IsLukcyNumberGameCooldown());
  EXPECT_EQ(scenes().activeScene()->name(), BettingScene::kSceneName);
  // This hook is global too, and the fixture's TearDown doesn't reset it, so the test does so
  // itself.
  MenuHooks::bettingSuggestion = nullptr;
}

}  // namespace
