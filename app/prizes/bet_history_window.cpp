/*
 * Shows bets in a scroll view that it fills page by page. LoadNew empties the list and starts
 * again at page 0, LoadMore asks for the page at mIndex, and both go through RequestPage, with
 * isLoading letting one request run at a time. Each answer appends rows, and the content height is
 * worked out from the number of rows.
 */
#include "app/prizes/bet_history_window.h"

#include "app/frame/root_scene.h"
#include "app/net/client.h"
#include "app/platform/weak.h"
#include "app/prizes/bet_history_element.h"
#include "app/ui/layout_element.h"
#include "app/ui/my_behaviour.h"

namespace app {

BetHistoryWindow::BetHistoryWindow() : MyWindowElement("Bet History", "Record") {
  bulletin->SetSize({1005, 1200});
  scrollView = std::make_shared<ScrollViewElement>("Scroll View");
  scrollView->SetAnchor({0, 0}, {1, 1});
  scrollView->SetEdgeInsets(0, 60, 0, 180);
  scrollView->SetHorizontal(false);
  scrollView->SetVertical(true);
  scrollView->SetParent(*bulletin);
  auto* rows = scrollView->content->AddComponent<engine::VerticalLayoutGroup>();
  rows->childAlignment = engine::TextAnchor::UpperCenter;
  // The layout group only places the rows. They keep the size given by SetSize, and
  // UpdateContentSize has to set the height of the content.
  rows->childControlWidth = rows->childControlHeight = false;
  rows->childForceExpandWidth = rows->childForceExpandHeight = false;
  scrollView->content->SetSize({RowWidth(), 2436});
  scrollView->SetLoadMoreAction([this](std::function<void()> done) { LoadMore(std::move(done)); });
  scrollView->SetLoadNewAction([this](std::function<void()> done) { LoadNew(std::move(done)); });
  LoadNew(nullptr);
}

void BetHistoryWindow::LoadNew(std::function<void()> done) {
  if (isLoading) {
    // A call during a running request changes nothing, but still reports done so that the scroll
    // view does not wait for it.
    if (done) done();
    return;
  }
  isLoading = true;
  Clear();
  RequestPage(std::move(done));
}

void BetHistoryWindow::LoadMore(std::function<void()> done) {
  if (isLoading) {
    if (done) done();
    return;
  }
  isLoading = true;
  RequestPage(std::move(done));
}

void BetHistoryWindow::RequestPage(std::function<void()> done) {
  // The first page is asked from the constructor, before a weak reference to the window can
  // be made: the window's own behaviour, which dies with its node, guards the answer.
  Weak<MyBehaviour> alive(GetMyBehaviour());
  Client::only(RootScene::myBehaviour)
      .BettingPeriodHistory(mIndex, [this, alive, done](bool success, std::optional<std::vector<Betting>> list) {
        if (!alive) return;
        // Only a successful page moves mIndex on, so after a failure the next LoadMore asks for
        // the same page again.
        if (success && list) {
          AddBettings(*list);
          ++mIndex;
        }
        isLoading = false;
        if (done) done();
      });
}

void BetHistoryWindow::Clear() {
  mIndex = 0;
  // Periods left in the set would keep their headers from being added again after a reload.
  periods.clear();
  bettings.clear();
  scrollView->content->RemoveAllChildren();
  scrollView->content->SetSize({RowWidth(), 0});
}

void BetHistoryWindow::AddBettings(const std::vector<Betting>& list) {
  for (const Betting& b : list) {
    AddHeader(b);
    AddBetting(b);
  }
}

void BetHistoryWindow::AddHeader(const Betting& b) {
  // A period that runs over from one page to the next is already in the set, so its later bets
  // follow without a second header.
  if (!periods.insert(b.period).second) return;
  auto header = std::make_shared<BetHeaderElement>(b);
  header->SetSize({RowWidth(), kRowHeight});
  header->SetParent(*scrollView->content);
  UpdateContentSize();
}

void BetHistoryWindow::AddBetting(const Betting& b) {
  bettings.push_back(b);
  auto row = std::make_shared<BetHistoryElement>(b);
  row->SetSize({RowWidth(), kRowHeight});
  row->SetParent(*scrollView->content);
  UpdateContentSize();
}

void BetHistoryWindow::UpdateContentSize() {
  // Counts bets and headers, so both lists must be updated before this runs: 3 bets in 2 periods
  // make 5 rows, 600 units.
  const float rows = static_cast<float>(bettings.size() + periods.size());
  scrollView->content->SetSize({RowWidth(), rows * kRowHeight});
}

}  // namespace app
