// The prize screens drawn at the reference size at the moments worth looking at (set
// WOODSPIN_SCREENS_DIR to keep the pictures), with the pixels that say the moment is right.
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

}  // namespace
