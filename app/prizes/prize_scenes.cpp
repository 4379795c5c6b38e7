#include "app/prizes/prize_scenes.h"

#include "app/prizes/betting_scene.h"
#include "app/prizes/lottery_scene.h"
#include "app/prizes/piece_detail_scene.h"
#include "app/prizes/piece_list_scene.h"
#include "app/prizes/slot_machine_scene.h"

namespace app {

void RegisterPrizeScenes() {
  RootScene::RegisterScene(SlotMachineScene::kSceneName,
                           [](RootScene& from) { from.ChangeScene<SlotMachineScene>(SlotMachineScene::kSceneName); });
  RootScene::RegisterScene(PieceListScene::kSceneName,
                           [](RootScene& from) { from.ChangeScene<PieceListScene>(PieceListScene::kSceneName); });
  RootScene::RegisterScene(PieceDetailScene::kSceneName,
                           [](RootScene& from) { from.ChangeScene<PieceDetailScene>(PieceDetailScene::kSceneName); });
  RootScene::RegisterScene(LotteryScene::kSceneName,
                           [](RootScene& from) { from.ChangeScene<LotteryScene>(LotteryScene::kSceneName); });
  RootScene::RegisterScene<BettingScene>(BettingScene::kSceneName);
}

}  // namespace app
