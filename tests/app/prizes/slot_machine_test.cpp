// The slot machine on the real scene, frame by frame: the columns' start delays, the speed-up
// to 70 units a frame at frame 60, full speed held until the answer, the stop run onto the
// rows that show each outcome, the win pulse, the carousel and the daily spins.
#include <set>

#include "app/frame/currency_element.h"
#include "app/net/user.h"
#include "tests/app/prizes/prizes_fixture.h"

using namespace app;

namespace {

// Opens the slot machine scene with canned answers for the spin and the prize list, then steps it
// a frame at a time and reads its counters, speeds and cell positions. A spin runs on two
// counters: one counts frames from the tap, through the speed-up and the wait for the answer, and
// the other takes over for the stop run. The pieces and answers a test needs have to be in place
// before it opens the scene or taps. The fixture keeps the current scene script in one pointer,
// which a test sets again after each scene change.
constexpr const char* kSpin = "user_prop/slot_machine_lottery";
constexpr const char* kList = "user_prop/get_slot_machine_reward_list";

class SlotMachineTest : public prizetest::PrizesTest {
 protected:
  // The base SetUp empties the static piece list, so the piece has to be put there after it. The
  // list answer describes the same piece, which keeps the fetched list and the one in memory in
  // agreement.
  void SetUp() override {
    PrizesTest::SetUp();
    SetPieces({MakePiece("p1", 0, 3)});
    Answer(kList, 200, "[" + prizetest::PieceJson("p1", 0, 3) + "]");
    // By default a spin wins nothing, so tests that are not about a win meet neither a pulse nor a
    // window. A test that wants another outcome replaces this answer before its tap.
    Answer(kSpin, 200, R"({"propCode":"null","propNum":0})");
  }
  SlotMachineScene* OpenMachine() {
    machine = Open<SlotMachineScene>(SlotMachineScene::kSceneName);
    return machine;
  }
  // Height of a cell relative to the middle of the window: 0 is the resting place of the result
  // row, and rows lie 270 apart.
  float CellY(int column, int row) { return machine->Cell(column, row)->GetLocalPosition().y; }
  // The picture a column shows in the middle of the window once it rests.
  std::string CentreIcon(int column) {
    // The result index is a row in that column's own order, so the same picture usually has a
    // different index in each column.
    auto& piece = machine->allPieces[column][machine->resultPieceIndexs[column]];
    // An online piece without a picture gives an empty string, so tests tell such a piece by its
    // code instead.
    return piece->icon.value_or("");
  }
  // Runs frames until the spin has come to rest (and its pulse, if any, has ended).
  int RunToRest(int limit = 2000) {
    // The limit keeps a spin that never ends from hanging the test. Reaching it is not reported as
    // a failure, so a caller that depends on the rest has to check the triggers itself.
    int n = 0;
    // The pulse is switched on in the same frame that ends the run, so at least one of the two
    // flags stays set until all movement is over.
    while ((machine->runTrigger || machine->pieceScaleTrigger) && n < limit) {
      Frames(1);
      ++n;
    }
    return n;
  }
  // One whole spin with the answer given, the ad before it when the button shows it.
  void Spin() {
    machine->SpinTap();
    // A failed ASSERT leaves only this helper, not the test that called it; the test goes on with
    // its next line.
    ASSERT_TRUE(Until([&] { return machine->didFetchTrigger; }));
    RunToRest();
  }
  SlotMachineScene* machine = nullptr;
};

TEST_F(SlotMachineTest, OnePieceMakesEightBubblesAndEightRows) {
  OpenMachine();
  ASSERT_TRUE(machine->piecesDidLoad);
  EXPECT_TRUE(machine->scrollView->active());
  EXPECT_EQ(machine->pieceElements.size(), 8u) << "the piece eight times";
  EXPECT_EQ(machine->rowCount, 8) << "one piece and the seven decorations";
  // Eight rows in each of three columns.
  EXPECT_EQ(machine->slotCount, 24);
  ASSERT_EQ(machine->itemList.size(), 24u);
  EXPECT_EQ(machine->itemList.front()->name(), "Run_1");
  EXPECT_EQ(machine->itemList.back()->name(), "Run_24");
  // Every column holds every candidate once, in its own order.
  for (int c = 0; c < 3; ++c) {
    std::set<std::string> icons;
    // Decorations have no code, so their picture path is the key. Eight distinct keys show that no
    // candidate is missing or doubled.
    for (auto& p : machine->allPieces[c]) icons.insert(p->code.value_or(p->icon.value_or("")));
    EXPECT_EQ(icons.size(), 8u);
    EXPECT_TRUE(icons.count("p1"));
    EXPECT_TRUE(icons.count("Textures/SlotMachineScene/Pieces/gems"));
  }
  // Eight rows of 270 make 2160, the distance after which a column repeats.
  EXPECT_FLOAT_EQ(machine->columnHeight, 8 * 270);
  // The decorations show their pictures from the start.
  auto& gemsCell = machine->itemList[std::find_if(machine->allPieces[0].begin(), machine->allPieces[0].end(),
                                                  [](const PiecePtr& p) { return !p->code && p->icon->ends_with("gems"); }) -
                                     machine->allPieces[0].begin()];
  // The cell was looked up with a position from column 0's list, which fits because the first
  // cells of the flat list belong to column 0, in the same order.
  ASSERT_TRUE(gemsCell->image->sprite());
  EXPECT_EQ(gemsCell->image->sprite()->name(), "Textures/SlotMachineScene/Pieces/gems");
  EXPECT_EQ(gemsCell->size(), (engine::Vec2{150, 150}));
  // Bubbles: margin (1125 - 4 x 156) / 5, serial width 8 x (margin + 156), starting at phase 0.
  EXPECT_NEAR(machine->pieceMargin, 100.2f, 1e-3);
  // The margin is (1125 - 624) / 5 = 100.2, so one bubble takes 256.2 and eight take 2049.6.
  EXPECT_NEAR(machine->pieceSerialWidth, 8 * 256.2f, 1e-2);
  float first = machine->pieceElements[0]->GetLocalPosition().x;
  // Positions count from the middle of the screen: margin plus half a bubble, less half of 1125,
  // gives -384.3.
  EXPECT_NEAR(first, 100.2f + 78 - 562.5f, 0.05f);
  EXPECT_NEAR(machine->pieceElements[1]->GetLocalPosition().x - first, 256.2f, 0.05f);
  // On the arch the middle bubbles ride higher than those at the edges.
  EXPECT_GT(machine->pieceElements[2]->GetLocalPosition().y, machine->pieceElements[0]->GetLocalPosition().y + 60);
  EXPECT_EQ(machine->spinTimes->text->text(), "(5/5)");
  EXPECT_TRUE(machine->spinButton->active());
  EXPECT_FALSE(machine->adButton->active());
  // The hand shows because the base SetUp cleared the static flag that a first tap sets.
  EXPECT_TRUE(machine->hand && machine->hand->active());
}

TEST_F(SlotMachineTest, CarouselRidesA500000WideContentAndItsBubblesBobOnA1200FramePeriod) {
  OpenMachine();
  EXPECT_FLOAT_EQ(machine->scrollView->content->size().x, 500000);
  const float S = machine->pieceSerialWidth;
  // With S = 2049.6, 121 whole widths fit below 250000, so the content starts at about 248001.6.
  EXPECT_NEAR(machine->scrollView->scrollRect->horizontalNormalizedPosition() * 500000,
              S * std::floor(250000 / S), 1.0f) << "near the middle, at phase 0";
  // Dragged by a whole serial width the bubbles stand where they stood.
  float x0 = machine->pieceElements[0]->GetLocalPosition().x;
  machine->UpdatePiecesBubblePosition(S * std::floor(250000 / S) + S);
  EXPECT_NEAR(machine->pieceElements[0]->GetLocalPosition().x, x0, 0.05f);
  // Scrolling 40 further moves the bubbles 40 to the left, since the offset is subtracted from
  // their place.
  machine->UpdatePiecesBubblePosition(S * std::floor(250000 / S) + 40);
  EXPECT_NEAR(machine->pieceElements[0]->GetLocalPosition().x, x0 - 40, 0.05f);
  // Each bubble's background bobs 20 up and down; the next one starts a quarter period on.
  auto* b0 = machine->pieceElements[0]->bg->GetComponent<PieceElementBehaviour>();
  auto* b1 = machine->pieceElements[1]->bg->GetComponent<PieceElementBehaviour>();
  ASSERT_TRUE(b0 && b1);
  EXPECT_EQ(b1->myOffset, b0->myOffset + 1);
  EXPECT_EQ(PieceElementBehaviour::duration, 1200);
  // One sine wave over 1200 frames with a height of 20: frame 100 gives 10, frame 300 gives 20 and
  // frame 600 is back at 0.
  auto expected = [](int32_t cur) {
    return static_cast<float>(std::sin(static_cast<double>(cur % 1200) / 1200 * 6.283185307179586) * 20);
  };
  // Six frames cover three even and three odd counts, whichever the first one is.
  for (int f = 0; f < 6; ++f) {
    // Read before the frame runs, because the frame places the background from the old count and
    // then adds one.
    int32_t cur = b0->cur;
    float before = machine->pieceElements[0]->bg->GetLocalPosition().y;
    Frames(1);
    float after = machine->pieceElements[0]->bg->GetLocalPosition().y;
    if (cur % 2 == 0) {
      EXPECT_NEAR(after, expected(cur), 1e-4) << "frame " << f;
    } else {
      EXPECT_EQ(after, before) << "moved only every second frame";
    }
    EXPECT_EQ(b0->cur, cur + 1);
  }
  EXPECT_EQ((b1->cur - b0->cur), 300) << "a quarter of 1200 frames apart";
}

TEST_F(SlotMachineTest, ColumnsStartFifteenFramesApartAndAllReachSeventyAtFrameSixty) {
  OpenMachine();
  Frames(5);
  EXPECT_FLOAT_EQ(machine->lastSpeeds[0], 0.3f) << "idle drift before the first spin";
  machine->SpinTap();
  EXPECT_TRUE(SlotMachineScene::showHand);
  EXPECT_FALSE(machine->hand->active());
  // speeds[n] holds what frame n used, with frame 0 the first one after the tap.
  std::vector<std::array<float, 3>> speeds;
  std::vector<float> offsetsBefore;
  for (int n = 0; n <= 60; ++n) {
    // Taken before the frame, so that entry 60 can be compared with the offset that frame 60
    // leaves.
    offsetsBefore.push_back(machine->slotMachineOffset[0]);
    Frames(1);
    speeds.push_back(machine->lastSpeeds);
    if (n < 60) {
      EXPECT_TRUE(SeenAt(kSpin).empty()) << "no request before full speed, frame " << n;
    }
  }
  auto expect = [&](int n, int column, float v) { EXPECT_NEAR(speeds[n][column], v, 1e-3) << "frame " << n << " column " << column; };
  expect(0, 0, 0.3f);  // the first spin starts from the drift
  expect(0, 1, 0);
  expect(14, 1, 0);
  expect(15, 1, 0.3f);
  expect(29, 2, 0);
  expect(30, 2, 0.3f);
  // Halfway through column 0's ramp: 0.3 + 34.85 = 35.15.
  expect(30, 0, 0.3f + 69.7f * 30 / 60);
  expect(59, 0, 0.3f + 69.7f * 59 / 60);
  // Column 1 starts at frame 15 and has 45 frames to reach 70, so at frame 59 it has done 44 of
  // them and runs at about 68.45. Column 2 has only 30 frames, so the later a column starts, the
  // steeper it climbs.
  expect(59, 1, 0.3f + 69.7f * 44 / 45);
  expect(59, 2, 0.3f + 69.7f * 29 / 30);
  for (int c = 0; c < 3; ++c) expect(60, c, 70);
  // The reels roll down by their speed each frame, the cells placed from the offset before it.
  float after = machine->slotMachineOffset[0];
  // An offset already below -2160 gets one column height added in the same frame: -2200 would
  // become -2200 - 70 + 2160 = -110. The picture stays the same because the rows repeat at that
  // distance.
  EXPECT_NEAR(offsetsBefore[60] - 70 + (offsetsBefore[60] < -machine->columnHeight ? machine->columnHeight : 0), after, 1e-2);
  ASSERT_TRUE(Until([&] { return SeenAt(kSpin).size() == 1; })) << "the outcome is asked at frame 60";
}

TEST_F(SlotMachineTest, FullSpeedIsHeldPastFrame360UntilTheLateAnswerThenColumnsStopInTurn) {
  Answer(kSpin, 200, R"({"propCode":"p1","propNum":1})");
  OpenMachine();
  // From here the answer is kept back, so the request sent at frame 60 stays open while the frames
  // go on.
  holdAnswers = true;
  machine->SpinTap();
  // Seventy frames past 360, the earliest frame at which a stop run can begin.
  Frames(430);
  EXPECT_EQ(machine->slotMachineCurrentSum, 430);
  EXPECT_TRUE(machine->startFetchTrigger);
  EXPECT_FALSE(machine->didFetchTrigger);
  // The stop counter does not move without an answer, however long the reels have been running.
  EXPECT_EQ(machine->slotMachineStopCurrentSum, 0);
  for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(machine->lastSpeeds[c], 70);
  holdAnswers = false;
  ASSERT_TRUE(Until([&] { return machine->didFetchTrigger; }));
  EXPECT_EQ(machine->slotMachineStopCurrentSum, 0);
  // The stop run: column 0 rests after 120 frames, column 1 after 150, column 2 after 180.
  std::array<int, 3> restedAt{-1, -1, -1};
  // s is the stop frame about to run. Counting from 0 to 180 makes 181 frames, and the run has to
  // be still on before the last of them.
  for (int s = 0; s <= 180; ++s) {
    ASSERT_TRUE(machine->runTrigger) << "stop frame " << s;
    Frames(1);
    // Only the first frame that puts the result row exactly at 0 is kept for each column.
    for (int c = 0; c < 3; ++c)
      if (restedAt[c] < 0 && CellY(c, machine->resultPieceIndexs[c]) == 0) restedAt[c] = s;
  }
  EXPECT_EQ(restedAt[0], 120);
  EXPECT_EQ(restedAt[1], 150);
  EXPECT_EQ(restedAt[2], 180);
  EXPECT_FALSE(machine->runTrigger);
  EXPECT_TRUE(machine->pieceScaleTrigger) << "a fragment pulses";
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(CentreIcon(c), "") << "the online piece (no picture) in every column";
    EXPECT_EQ(*machine->allPieces[c][machine->resultPieceIndexs[c]]->code, "p1");
    // The modulo takes the last row back to the first, as the column is a ring.
    int below = (machine->resultPieceIndexs[c] + 1) % machine->rowCount;
    EXPECT_FLOAT_EQ(CellY(c, below), 270) << "its neighbour on the edge";
  }
}

TEST_F(SlotMachineTest, AnEarlyAnswerStopsAtFrame360AndEachOutcomeShowsItsRows) {
  struct Case {
    const char* name;
    std::string answer;
  };
  for (const Case& k : {Case{"currency", R"({"variation":30,"currentAmount":530})"},
                        Case{"fragment", R"({"propCode":"p1","propNum":1})"},
                        Case{"nothing", R"({"propCode":"null","propNum":0})"}}) {
    SCOPED_TRACE(k.name);
    Answer(kSpin, 200, k.answer);
    clock->Advance(10);  // a spin takes seconds: the same spin request is never sent twice in one second
    if (!machine) {
      OpenMachine();
    } else {
      // The change brings a new script with fresh counters, so the pointer has to follow it before
      // the next tap.
      machine = ChangeTo<SlotMachineScene>(SlotMachineScene::kSceneName);
      ASSERT_TRUE(machine);
    }
    machine->SpinTap();
    // These are frames 0 to 359. The request leaves at frame 60, which gives the answer 300 frames
    // to arrive.
    for (int n = 0; n < 360; ++n) Frames(1);
    ASSERT_TRUE(machine->didFetchTrigger) << "the stand-in answers well within 300 frames";
    EXPECT_EQ(machine->slotMachineStopCurrentSum, 0);
    Frames(1);
    EXPECT_EQ(machine->slotMachineStopCurrentSum, 1) << "the stop run starts at frame 360";
    // The run counter stays at 360 once the stop counter has taken over.
    EXPECT_EQ(machine->slotMachineCurrentSum, 360);
    // Stop frame 0 has just run, so 180 more bring the last column to rest.
    Frames(180);
    EXPECT_FALSE(machine->runTrigger);
    for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(CellY(c, machine->resultPieceIndexs[c]), 0);
    std::string kind = k.name;
    if (kind == "currency") {
      for (int c = 0; c < 3; ++c) EXPECT_EQ(CentreIcon(c), "Textures/SlotMachineScene/Pieces/gems");
      EXPECT_EQ(machine->resultNum, 30);
    } else if (kind == "fragment") {
      for (int c = 0; c < 3; ++c) EXPECT_EQ(*machine->allPieces[c][machine->resultPieceIndexs[c]]->code, "p1");
    } else {
      // Column 0 shows a drawn cell; columns 1 and 2 a cell of another drawn candidate's
      // kind: the online piece, or a decoration when the candidate is one.
      EXPECT_FALSE(machine->pieceScaleTrigger) << "nothing won: no pulse";
      EXPECT_FALSE(machine->mLockButtons);
    }
  }
}

TEST_F(SlotMachineTest, CurrencyWinPulsesThenTheBigWinWindowAndTheBalanceMovesWhenItCloses) {
  // The starting balance and the answer agree: 500 + 30 = 530.
  User::only().currency = 500;
  Answer(kSpin, 200, R"({"variation":30,"currentAmount":530})");
  OpenMachine();
  Frames(200);  // the badge shows the starting balance
  EXPECT_EQ(machine->currency->count->text->text(), CurrencyElement::GetCurrencyText(500));
  machine->SpinTap();
  while (machine->runTrigger) Frames(1);
  ASSERT_TRUE(machine->pieceScaleTrigger);
  EXPECT_EQ(User::only().currency, 530) << "stored at once";
  auto cell = [&](int c) { return machine->Cell(c, machine->resultPieceIndexs[c]); };
  EXPECT_FLOAT_EQ(cell(0)->GetLocalScale().x, 1) << "pulse frame 0";
  // With t as the pulse frame over 60, the scale is 1 + 2t(1 - t): 1.5 at frame 30 and 1.375 at
  // frame 45.
  Frames(30);
  for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(cell(c)->GetLocalScale().x, 1.5f) << "pulse frame 30";
  Frames(15);
  EXPECT_NEAR(cell(1)->GetLocalScale().y, 1 + 2 * 0.75f * 0.25f, 1e-5);
  EXPECT_EQ(FrontWindow(), "");
  Frames(15);  // pulse frame 60: back to 1, and the window
  EXPECT_FALSE(machine->pieceScaleTrigger);
  EXPECT_FLOAT_EQ(cell(2)->GetLocalScale().x, 1);
  ASSERT_EQ(FrontWindow(), "Big Win Currency Window");
  auto* window = dynamic_cast<BigWinCurrencyWindow*>(machine->container->FrontWindow().get());
  ASSERT_TRUE(window);
  EXPECT_EQ(window->count->text->text(), "+30");
  EXPECT_EQ(Cooldown::only().SlotMachineTimes(), 4);
  // Long enough for the badge to have changed if the win had already been passed to it; the stored
  // balance has been 530 since the answer.
  Frames(200);
  EXPECT_EQ(machine->currency->count->text->text(), CurrencyElement::GetCurrencyText(500)) << "not before closing";
  window->CloseTap();
  Frames(200);
  EXPECT_EQ(FrontWindow(), "");
  EXPECT_EQ(machine->currency->count->text->text(), CurrencyElement::GetCurrencyText(530));
}

TEST_F(SlotMachineTest, FragmentThatCompletesAPieceTurnsItsBubblesToWaiting) {
  // The piece in memory and the one in the list answer both start one fragment short, so a single
  // win fills it.
  SetPieces({MakePiece("p1", 2, 3)});
  Answer(kList, 200, "[" + prizetest::PieceJson("p1", 2, 3) + "]");
  Answer(kSpin, 200, R"({"propCode":"p1","propNum":5})");
  OpenMachine();
  machine->SpinTap();
  ASSERT_TRUE(Until([&] { return machine->didFetchTrigger; }));
  RunToRest();
  auto& piece = *SlotMachineScene::onlinePieces[0];
  EXPECT_EQ(piece.current, 3) << "one fragment, whatever the count";
  EXPECT_EQ(piece.status, Piece::Status::Waiting);
  // All eight bubbles show the same piece, so each label has to change, not just one.
  for (auto& bubble : machine->pieceElements) EXPECT_EQ(bubble->label->text->text(), "3/3");
  EXPECT_FALSE(machine->mLockButtons);
}

TEST_F(SlotMachineTest, FiveSpinsLeaveTheVideoButtonAndTheVideoGivesFiveMoreStartingAtOnce) {
  OpenMachine();
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(machine->spinButton->active());
    Spin();
    // Only the first spin starts from the idle drift, which does not come back after a spin.
    EXPECT_FLOAT_EQ(machine->slotMachineStartSpeed, i == 0 ? 0.3f : 0) << "later spins start from standstill";
    if (i < 4) {
      EXPECT_EQ(machine->spinTimes->text->text(), "(" + std::to_string(4 - i) + "/5)");
    }
  }
  EXPECT_FALSE(machine->spinButton->active());
  ASSERT_TRUE(machine->adButton->active());
  EXPECT_EQ(machine->adButton->GetElement("AdLayout")->GetElement("AdTimes")->name(), "AdTimes");
  machine->AdTap();
  ASSERT_TRUE(Until([&] { return machine->runTrigger; })) << "the spin starts as the video ends";
  ASSERT_TRUE(Until([&] { return machine->didFetchTrigger; }));
  RunToRest();
  EXPECT_TRUE(machine->spinButton->active());
  EXPECT_FALSE(machine->adButton->active());
  // The video gives five spins and the one it starts takes the first.
  EXPECT_EQ(machine->spinTimes->text->text(), "(4/5)");
  EXPECT_EQ(SeenAt(kSpin).size(), 6u);
}

TEST_F(SlotMachineTest, WithoutAVideoNoSpinAndTapsWaitForThePrizeList) {
  SetAdOutcome("failure");
  // Uses up the day's spins before the scene opens, so that only the video is left.
  for (int i = 0; i < 5; ++i) Cooldown::only().SlotMachine();
  OpenMachine();
  machine->AdTap();
  ASSERT_TRUE(Until([&] { return !machine->mLockButtons; }));
  EXPECT_FALSE(machine->runTrigger);
  EXPECT_EQ(Toasts(), (std::vector<std::string>{"No more ads now!"}));
  // A scene opened before any list has arrived says so on every tap.
  SlotMachineScene::onlinePieces.clear();
  // Held before the scene change, so the new scene opens with no list in memory and none arriving.
  holdAnswers = true;
  machine = ChangeTo<SlotMachineScene>(SlotMachineScene::kSceneName);
  machine->SpinTap();
  machine->PieceTap();
  EXPECT_FALSE(machine->runTrigger);
  EXPECT_EQ(Toasts().back(), "Prizes info has not been load");
  holdAnswers = false;
  ASSERT_TRUE(Until([&] { return machine->piecesDidLoad; }));
  EXPECT_EQ(machine->pieceElements.size(), 8u);
}

TEST_F(SlotMachineTest, AFailedSpinStillRunsItsCourseFreesTheButtonsAndCountsAsNothing) {
  Answer(kSpin, 500, R"({"code":"SERVER.ERROR"})");
  OpenMachine();
  // Copied before the tap, as a failed spin has to come to rest on the rows it already had.
  std::array<int32_t, 3> before = machine->resultPieceIndexs;
  machine->SpinTap();
  ASSERT_TRUE(Until([&] { return machine->didFetchTrigger; }));
  EXPECT_FALSE(machine->mLockButtons) << "usable again at once";
  EXPECT_TRUE(machine->runTrigger);
  RunToRest();
  EXPECT_EQ(machine->resultPieceIndexs, before);
  EXPECT_EQ(machine->resultCode, "null");
  // The failed spin still costs one of the day's five.
  EXPECT_EQ(Cooldown::only().SlotMachineTimes(), 4);
}

TEST_F(SlotMachineTest, BubblesAndButtonsOpenTheirScenes) {
  OpenMachine();
  auto* button = machine->pieceElements[3]->button;
  button->onClick().Invoke();
  Frames(2);
  EXPECT_EQ(ActiveScene(), "PieceDetailScene");
  EXPECT_EQ(PieceDetailScene::currentFrom, "SlotMachineScene");
  ASSERT_TRUE(PieceDetailScene::currentPiece);
  EXPECT_EQ(PieceDetailScene::currentPiece->code, SlotMachineScene::onlinePieces[0]->code);
  auto* detail = dynamic_cast<PieceDetailScene*>(RootScene::GetCurrentSceneScript());
  ASSERT_TRUE(detail);
  detail->BackTap();
  Frames(2);
  EXPECT_EQ(ActiveScene(), "SlotMachineScene") << "the detail returns to where it was opened from";
  // Going back builds the scene again, so the pointer from before the change must not be used.
  machine = dynamic_cast<SlotMachineScene*>(RootScene::GetCurrentSceneScript());
  ASSERT_TRUE(machine);
  machine->PieceTap();
  Frames(2);
  EXPECT_EQ(ActiveScene(), "PieceListScene");
}

}  // namespace
