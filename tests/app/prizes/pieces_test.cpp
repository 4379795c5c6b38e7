// The pieces list and detail scenes: the list's height for its cards, the cards by state, the
// drawn result opened from its card, the countdown to the next draw and the way back.
#include "app/prizes/piece_draw_window.h"
#include "tests/app/prizes/prizes_fixture.h"

using namespace app;

namespace {

// Opens the list and detail scenes on pieces that SetPieces places in
// SlotMachineScene::onlinePieces, taps cards and reads the labels, sprites and scene names that
// follow. A card in progress leads to the detail scene, while a card ready to draw sends a request
// and changes the shared piece only when that succeeds. The detail scene takes its piece and its
// way back from the statics currentPiece and currentFrom, so a test that opens it directly must
// set both first.
class PiecesTest : public prizetest::PrizesTest {
 protected:
  // Gives an empty string when the button has no sprite, so the comparison fails and the test does
  // not crash.
  std::string ButtonSprite(const std::shared_ptr<PieceLargeElement>& card) {
    return card->button->image->sprite() ? card->button->image->sprite()->name() : "";
  }
  std::string ButtonText(const std::shared_ptr<PieceLargeElement>& card) {
    return card->button->textElement()->text->text();
  }
};

TEST_F(PiecesTest, NinePiecesMakeTheListTitlePlus310PlusFiveRowsHigh) {
  std::vector<Piece> nine;
  // The arguments are the code, the count held and the count needed, so piece 3 reads 3/10 on its
  // card.
  for (int i = 0; i < 9; ++i) nine.push_back(MakePiece("p" + std::to_string(i), i, 10));
  SetPieces(nine);
  auto* list = Open<PieceListScene>(PieceListScene::kSceneName);
  ASSERT_EQ(list->cards.size(), 9u);
  float title = list->title->size().y;
  // Nine cards at two to a row need five rows, the last with one card: 5 * 786 = 3930, plus 310
  // and the title's height.
  EXPECT_FLOAT_EQ(list->scrollView->content->size().y, title + 310 + 5 * 786);
  // Two to a row, the rows 786 apart.
  Frames(1);
  auto at = [&](int i) { return list->cards[i]->transform().WorldPosition(); };
  EXPECT_NEAR(at(0).y, at(1).y, 1e-3);
  EXPECT_NEAR(at(1).x - at(0).x, 511, 1e-2);
  EXPECT_NEAR(at(0).y - at(2).y, 786, 1e-2);
  EXPECT_EQ(ButtonText(list->cards[3]), "Lottery: 3/10");
  EXPECT_EQ(ButtonSprite(list->cards[3]), "Textures/SlotMachineScene/button_orange");
}

TEST_F(PiecesTest, CardsFollowTheirStateAndADrawnResultOpensBackToProgress) {
  // Holds a full set just like the drawn piece, so only the status can tell the two cards apart.
  Piece waiting = MakePiece("w", 10, 10);
  waiting.status = Piece::Status::Waiting;
  Piece drawn = MakePiece("d", 25, 20);
  drawn.status = Piece::Status::Draw;
  drawn.lastWinnerName = "Ann";
  SetPieces({waiting, drawn});
  // The body carries no counts, so the new count has to come from the client's own subtraction: 25
  // held less the 20 of a set leaves 5.
  Answer("user_prop/click_check_slot_machine_lottery", 200, "{}");
  auto* list = Open<PieceListScene>(PieceListScene::kSceneName);
  EXPECT_EQ(ButtonSprite(list->cards[0]), "Textures/SlotMachineScene/button_green");
  EXPECT_EQ(ButtonText(list->cards[0]), "Waiting lottery");
  EXPECT_EQ(ButtonSprite(list->cards[1]), "Textures/SlotMachineScene/button_red");
  EXPECT_EQ(ButtonText(list->cards[1]), "Click lottery");

  list->cards[1]->ButtonTap();
  ASSERT_TRUE(Until([&] { return FrontWindow() == "Piece Draw Window"; }));
  auto& piece = *SlotMachineScene::onlinePieces[1];
  EXPECT_EQ(piece.status, Piece::Status::Progress);
  EXPECT_EQ(piece.current, 5) << "one full set taken away";
  // The same card is read again without reopening the list, so the draw must also refresh the card
  // and not just the piece.
  EXPECT_EQ(ButtonSprite(list->cards[1]), "Textures/SlotMachineScene/button_orange");
  EXPECT_EQ(ButtonText(list->cards[1]), "Lottery: 5/20");
  EXPECT_EQ(OpenedAt("user_prop/click_check_slot_machine_lottery")["propCode"], "d");
  EXPECT_EQ(ActiveScene(), "PieceListScene");
}

TEST_F(PiecesTest, AFailedDrawChangesNothing) {
  Piece drawn = MakePiece("d", 25, 20);
  drawn.status = Piece::Status::Draw;
  SetPieces({drawn});
  Answer("user_prop/click_check_slot_machine_lottery", 400, R"({"code":"REWARD.NOT.EARNED"})");
  auto* list = Open<PieceListScene>(PieceListScene::kSceneName);
  list->cards[0]->ButtonTap();
  // Seeing the request does not mean its answer was handled. The extra frames after it matter,
  // since an unchanged piece would pass trivially before the refusal had arrived.
  ASSERT_TRUE(Until([&] { return !SeenAt("user_prop/click_check_slot_machine_lottery").empty(); }));
  Settle(30);
  EXPECT_EQ(SlotMachineScene::onlinePieces[0]->status, Piece::Status::Draw);
  EXPECT_EQ(SlotMachineScene::onlinePieces[0]->current, 25);
  EXPECT_EQ(ButtonText(list->cards[0]), "Click lottery");
  EXPECT_EQ(FrontWindow(), "");
}

TEST_F(PiecesTest, DetailOpenedFromACardReturnsToTheList) {
  SetPieces({MakePiece("p1", 2, 10)});
  auto* list = Open<PieceListScene>(PieceListScene::kSceneName);
  list->cards[0]->ButtonTap();
  Frames(2);
  ASSERT_EQ(ActiveScene(), "PieceDetailScene");
  // The tap records where the detail was opened from; BackTap below depends on it to return to the
  // list and not to the machine.
  EXPECT_EQ(PieceDetailScene::currentFrom, "PieceListScene");
  // The scene change makes the earlier list pointer stale, so the current script is fetched anew.
  // The cast gives null if another scene is showing, which the assertion catches.
  auto* detail = dynamic_cast<PieceDetailScene*>(RootScene::GetCurrentSceneScript());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->pieceProgress->text->text(), "Lottery:2/10");
  EXPECT_FALSE(detail->buyButton) << "the purchase panel only for the marker count";
  detail->BackTap();
  Frames(2);
  EXPECT_EQ(ActiveScene(), "PieceListScene");
  auto* back = dynamic_cast<PieceListScene*>(RootScene::GetCurrentSceneScript());
  ASSERT_TRUE(back);
  back->BackTap();
  Frames(2);
  EXPECT_EQ(ActiveScene(), "SlotMachineScene");
}

TEST_F(PiecesTest, CountdownToTheNextDrawRefreshesEveryTenthFrameAndShowsZerosOncePassed) {
  struct Case {
    int64_t secondsLeft;
    const char* shown;
  };
  // 3723 is 3600 + 2 * 60 + 3. Hours are not wrapped into days, so 90000 gives 25 hours, and
  // negative values are held at zero however far they go.
  for (const Case& c : {Case{3723, "01:02:03"}, Case{90000, "25:00:00"}, Case{59, "00:00:59"}, Case{0, "00:00:00"},
                        Case{-330, "00:00:00"}, Case{-90000, "00:00:00"}}) {
    SCOPED_TRACE(c.secondsLeft);
    EXPECT_EQ(PieceDetailScene::CountdownText(c.secondsLeft), c.shown);
  }
  Piece p = MakePiece("p1", 1, 10);
  p.period = 86400;
  // The next draw falls one period after the last, so this start leaves exactly 3723 seconds to
  // go.
  p.lastDrawTime = clock->UnixSeconds() - 86400 + 3723;
  PieceDetailScene::currentPiece = std::make_shared<Piece>(p);
  PieceDetailScene::currentFrom = "SlotMachineScene";
  auto* detail = Open<PieceDetailScene>(PieceDetailScene::kSceneName);
  EXPECT_EQ(detail->countdown->text->text(), "Countdown\n01:02:03") << "the first frame shows it";
  // Leaves 2723 seconds, which is 45 * 60 + 23. The label may show it only at the tenth frame.
  clock->Advance(1000);
  Frames(9);
  EXPECT_EQ(detail->countdown->text->text(), "Countdown\n01:02:03") << "frames 1 to 9 leave it";
  Frames(1);
  EXPECT_EQ(detail->countdown->text->text(), "Countdown\n00:45:23");
  // A draw time 330 seconds past shows zeros, not "00:-05:-30".
  clock->Advance(3723 - 1000 + 330);
  Frames(10);
  EXPECT_EQ(detail->countdown->text->text(), "Countdown\n00:00:00");
}

}  // namespace
