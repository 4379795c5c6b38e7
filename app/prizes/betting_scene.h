#pragma once
// The lucky-number game: the current period's board of numbers (marked with this period's
// stakes and the previous period's winner), the countdown to its draw, and the history, join
// and guide buttons. At the end of the countdown the fresh pool is fetched and the scene is
// opened again for the new period.
#include <memory>
#include <set>
#include <vector>

#include "app/frame/my_scene.h"
#include "app/net/records.h"
#include "app/prizes/betting_window.h"
#include "app/prizes/drawtime_element.h"
#include "app/prizes/number_element.h"
#include "app/ui/scroll_view_element.h"
#include "app/ui/text_element.h"

namespace app {

class BettingScene : public MyScene {
 public:
  static constexpr const char* kSceneName = "BettingScene";
  static constexpr int32_t kNumbers = 49;

  std::vector<std::shared_ptr<NumberElement>> numberElements;
  std::shared_ptr<Stakes> didBettings = std::make_shared<Stakes>();
  int32_t lastWinNumber = 0;
  std::set<int32_t> selectedNumbers;
  std::shared_ptr<RootElement> rollContent;
  std::shared_ptr<TextElement> rollText;
  std::shared_ptr<ScrollViewElement> scrollView;
  std::shared_ptr<TextElement> countdownText;
  std::shared_ptr<DrawtimeElement> drawtime;
  std::shared_ptr<TextElement> drawCheckText;  // the previous draw's check, once known
  std::shared_ptr<ButtonElement> recordButton, joinButton, helpButton;

  void LoadUI() override;
  void OnStart() override;
  void BackTap() override;
  void GetCurrentBettings();
  void UpdateMessage();
  void UpdateNumbers();
  void NumberTap(int32_t index);
  void RecordTap();
  void JoinTap();
  void HelpTap();
  void ClearBettings(const std::vector<Betting>& bettings);
  // The bet window's "OK": places the new stakes above 0.
  void PlaceBettings(const Stakes& will);

 private:
  void ShowDrawCheck(const BettingPool& pool);
};

}  // namespace app
