// The prize screens drawn at the reference size at the moments worth looking at (set
// WOODSPIN_SCREENS_DIR to keep the pictures), with the pixels that say the moment is right.
#include "app/net/session_config.h"
#include "app/prizes/piece_draw_window.h"
#include "app/prizes/slot_machine_guide_window.h"
#include "tests/app/prizes/prizes_fixture.h"

using namespace app;

namespace {

class PrizeScreensTest : public prizetest::PrizesTest {};

TEST_F(PrizeScreensTest, ReelsMidSpinAndStoppedOnAGemsWin) {
  SetPieces({MakePiece("p1", 1, 3), MakePiece("p2", 0, 5)});
  Answer("user_prop/get_slot_machine_reward_list", 200,
         "[" + prizetest::PieceJson("p1", 1, 3) + "," + prizetest::PieceJson("p2", 0, 5) + "]");
  Answer("user_prop/slot_machine_lottery", 200, R"({"variation":50,"currentAmount":550})");
  auto* machine = Open<SlotMachineScene>(SlotMachineScene::kSceneName);
  Frames(30);
  auto idle = Shot("slot_machine_carousel");
  ASSERT_TRUE(idle);
  machine->SpinTap();
  Frames(120);
  ASSERT_TRUE(Shot("slot_machine_mid_spin"));
  while (machine->runTrigger) Frames(1);
  Frames(30);  // the middle of the pulse
  auto win = Shot("slot_machine_win");
  // The reel window's middle row, 830 units from the top: the gems picture in every column.
  for (int c = 0; c < 3; ++c) {
    auto p = Pixel(win, static_cast<int>(562.5f + (c - 1) * 300), 830);
    EXPECT_GT(p.b, 150) << "column " << c;
    EXPECT_GT(p.b, p.r + 40) << "column " << c;
  }
  Frames(31);
  ASSERT_EQ(FrontWindow(), "Big Win Currency Window");
  Frames(30);  // popped in
  ASSERT_TRUE(Shot("slot_machine_big_win"));
}

TEST_F(PrizeScreensTest, PiecesListAndDetail) {
  Piece drawn = MakePiece("Gift card $25", 25, 20);
  drawn.name = "Gift card $25";
  drawn.status = Piece::Status::Draw;
  Piece waiting = MakePiece("Phone", 30, 30);
  waiting.name = "Phone";
  waiting.status = Piece::Status::Waiting;
  Piece collecting = MakePiece("Headphones", 4, 20);
  collecting.name = "Headphones";
  collecting.lastWinnerName = "Ann";
  collecting.period = 86400;
  collecting.lastDrawTime = clock->UnixSeconds() - 3600;
  SetPieces({collecting, waiting, drawn});
  auto* list = Open<PieceListScene>(PieceListScene::kSceneName);
  Frames(5);
  auto shot = Shot("pieces_list");
  ASSERT_TRUE(shot);
  // The title band, 250 below the top, is red.
  auto title = Pixel(shot, 562, 250 + static_cast<int>(list->title->size().y / 2));
  EXPECT_GT(title.r, 150);
  EXPECT_LT(title.g, 120);
  list->cards[0]->ButtonTap();
  Frames(5);
  ASSERT_EQ(ActiveScene(), "PieceDetailScene");
  auto detail = Shot("piece_detail");
  ASSERT_TRUE(detail);
  auto* scene = dynamic_cast<PieceDetailScene*>(RootScene::GetCurrentSceneScript());
  EXPECT_EQ(scene->countdown->text->text(), "Countdown\n23:00:00");
}

TEST_F(PrizeScreensTest, LotteryRingAtRestAndMidTurn) {
  UserConfig::lotteryList = {10, 20, 50, 100, 500};
  UserConfig::lotteryTodayTotal = 0;
  UserConfig::lotteryMax = 5;
  Answer("reward/real_time_reward", 200, R"({"variation":50,"currentAmount":550})");
  auto* ring = Open<LotteryScene>(LotteryScene::kSceneName);
  Frames(5);
  ASSERT_TRUE(Shot("lottery_ring_at_rest"));
  ring->StartTap();
  Frames(80);
  ASSERT_TRUE(Shot("lottery_ring_mid_turn"));
  ASSERT_TRUE(Until([&] { return ring->animator->GetCurrentStateInfo(0).name == "Base3"; }));
  Frames(2);
  auto rest = Shot("lottery_ring_won");
  // The card of 50 (green) in front, where the camera sees the middle of its picture.
  engine::Vec3 centre = ring->lotterys[2]->transform().WorldPosition() + engine::Vec3{0, 1.55f, 0};  // above its gems
  engine::Vec3 v = ring->mainCamera->camera->WorldToViewport(centre, 1125.0f / 2436.0f);
  auto front = Pixel(rest, static_cast<int>(v.x * 1125), static_cast<int>((1 - v.y) * 2436));
  EXPECT_GT(front.g, front.r + 30);
  EXPECT_GT(front.g, front.b + 30);
}

// Every picture and controller the prize scenes and their windows name is among the assets.
TEST_F(PrizeScreensTest, EveryAssetTheScenesNameIsThere) {
  engine::LogCapture log;
  SetPieces({MakePiece("p1", 1, 3)});
  Open<SlotMachineScene>(SlotMachineScene::kSceneName);
  auto* s = RootScene::GetCurrentSceneScript();
  s->LoadWindow(std::make_shared<BigWinCurrencyWindow>(10));
  s->LoadWindow(std::make_shared<SlotMachineGuideWindow>());
  Piece p = MakePiece("p1", PieceDetailScene::kPurchaseMarker, 3);
  s->LoadWindow(std::make_shared<PieceDrawWindow>(p));
  Frames(2);
  PieceDetailScene::currentPiece = std::make_shared<Piece>(p);
  ChangeTo<PieceDetailScene>(PieceDetailScene::kSceneName);
  ChangeTo<PieceListScene>(PieceListScene::kSceneName);
  UserConfig::lotteryList = {1, 2, 3, 4, 5};
  ChangeTo<LotteryScene>(LotteryScene::kSceneName);
  for (auto& line : log.lines()) EXPECT_EQ(line.find("Not found"), std::string::npos) << line;
  EXPECT_EQ(ActiveScene(), "LotteryScene");
}

}  // namespace
