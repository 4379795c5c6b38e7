#pragma once
// "Record": the player's bets period by period, as the server pages them (page 0 first);
// each period's header appears once, where the period first shows up.
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "app/frame/my_window_element.h"
#include "app/net/records.h"
#include "app/ui/scroll_view_element.h"

namespace app {

class BetHistoryWindow : public MyWindowElement {
 public:
  static constexpr float kRowHeight = 120;
  BetHistoryWindow();

  int32_t mIndex = 0;
  std::vector<Betting> bettings;
  std::set<int32_t> periods;
  std::shared_ptr<ScrollViewElement> scrollView;
  bool isLoading = false;

  void LoadNew(std::function<void()> done);
  void LoadMore(std::function<void()> done);
  void Clear();
  void AddBettings(const std::vector<Betting>& list);
  void AddHeader(const Betting& betting);
  void AddBetting(const Betting& betting);

 private:
  void RequestPage(std::function<void()> done);
  void UpdateContentSize();
  float RowWidth() const { return 1005 - 120; }
};

}  // namespace app
