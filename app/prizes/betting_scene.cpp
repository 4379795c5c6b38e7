/*
 * Runs the betting screen: LoadUI builds the board from the pool in GlobalConfig, then OnStart
 * asks the server for the player's bets, the previous draw and the messages. Three pieces of state
 * colour the board, selectedNumbers, didBettings and lastWinNumber, and UpdateNumbers repaints it
 * from them whenever an answer or a bet changes one. A bet goes from NumberTap through JoinTap and
 * the betting window to PlaceBettings, and ends in ClearBettings. A new pool is taken up by
 * opening the scene again, not by updating it in place.
 */
#include "app/prizes/betting_scene.h"

#include "app/frame/cooldown.h"
#include "app/frame/toast.h"
#include "app/net/client.h"
#include "app/net/session_config.h"
#include "app/platform/weak.h"
#include "app/prizes/bet_guide_window.h"
#include "app/prizes/bet_history_window.h"
#include "app/prizes/join_window.h"
#include "app/prizes/prize_hooks.h"
#include "app/prizes/prize_ui.h"
#include "app/ui/default.h"
#include "app/ui/gradient_element.h"
#include "app/ui/layout_element.h"

namespace app {
namespace {
constexpr float kBoardTop = 350;
constexpr float kBoardContentInset = 215;
constexpr float kBottomBarShare = 0.14778325f;

// The picture's size in pixels, used as layout units; the fallback keeps the layout below the
// board sensible when the picture or its texture cannot be loaded.
engine::Vec2 TextureSize(const std::string& path, engine::Vec2 fallback) {
  auto sprite = engine::Sprite::Load(path);
  if (!sprite || !sprite->texture()) return fallback;
  return {static_cast<float>(sprite->texture()->width()), static_cast<float>(sprite->texture()->height())};
}
}  // namespace

void BettingScene::LoadUI() {
  MyScene::LoadUI();
  Cooldown::only().LukcyNumberBadge();
  const std::shared_ptr<BettingPool> pool = GlobalConfig::currentBettingPool;
  const int32_t period = pool ? pool->period : 0;
  // Without a pool the limit is the last index, so the full board shows until the scene is opened
  // again with one.
  const int32_t numberLimit = pool ? pool->numberLimit : kNumbers - 1;
  const engine::Vec2 screen = canvas->GetCanvasSize();

  auto bg = std::make_shared<ImageElement>("Bg", "Textures/BettingScene/bg");
  bg->SetContentMode(ContentModeBehaviour::ContentMode::TopAspectFill);
  bg->SetRaycastTarget(false);
  bg->SetParent(*canvas);

  // 1. Everything above the bottom bar scrolls, so a short screen still reaches the countdown.
  scrollView = std::make_shared<ScrollViewElement>("Scroll View");
  scrollView->SetAnchor({0, 0}, {1, 1});
  scrollView->SetEdgeInsets(0, 0, 0, 0);
  scrollView->SetHorizontal(false);
  scrollView->SetVertical(true);
  scrollView->SetShowVerticalBar(false);
  scrollView->SetMovementType(engine::ScrollRect::MovementType::Clamped);
  scrollView->SetParent(*canvas);
  auto content = std::make_shared<RootElement>("Content");
  content->SetSize(screen);
  prizeui::Place(*content, {0.5f, 1}, {0.5f, 1}, {0, 0});
  content->SetParent(*scrollView->content);

  // 2. The period header.
  auto headerBg = std::make_shared<ImageElement>("Board Header Text Bg", "Textures/BettingScene/board_header");
  headerBg->SetRaycastTarget(false);
  // 3. The board.
  auto board = std::make_shared<ImageElement>("Board", "Textures/BettingScene/board");
  prizeui::Place(*board, {0.5f, 1}, {0.5f, 1}, {0, -kBoardTop});
  board->SetRaycastTarget(false);
  board->SetParent(*content);
  prizeui::Place(*headerBg, {0.5f, 1}, {0.5f, 0.5f}, {0, -280});
  // The header is built before the board but parented after it, which makes it the later sibling
  // where the two overlap.
  headerBg->SetParent(*content);
  rollContent = std::make_shared<RootElement>("Roll Content");
  rollContent->SetAnchor({0, 0}, {1, 1});
  rollContent->SetEdgeInsets(30, 0, 30, 0);
  rollContent->SetParent(*headerBg);
  rollText = prizeui::Label("Roll Text", "No. " + std::to_string(period), 48, engine::TextAnchor::MiddleCenter,
                            {TextElement::kFitToText, 80});
  rollText->SetAnchor({0.5f, 0.5f});
  rollText->SetParent(*rollContent);

  auto boardContent = std::make_shared<RootElement>("Board Content");
  boardContent->SetAnchor({0, 0}, {1, 1});
  boardContent->SetEdgeInsets(0, 0, 0, kBoardContentInset);
  boardContent->SetParent(*board);
  // Seven columns share 95.2 percent of the screen's width: 1125 wide gives 1071 / 7 = 153 a side.
  const float side = screen.x * 0.952f / 7;
  auto grid = std::make_shared<LayoutElement>("Layout", LayoutElement::Layout::Grid);
  grid->SetAnchor({0.5f, 0.5103627f});
  grid->SetSize({side * 7, side * 7});
  grid->gridLayout->cellSize = {side, side};
  grid->gridLayout->spacing = {0, 0};
  grid->gridLayout->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  grid->gridLayout->constraintCount = 7;
  grid->gridLayout->childAlignment = engine::TextAnchor::UpperCenter;
  grid->SetParent(*boardContent);

  // 4. The numbers; those past the period's range stay hidden.
  for (int32_t i = 0; i < kNumbers; ++i) {
    auto element = std::make_shared<NumberElement>(i);
    element->SetSize({side, side});
    element->onClick().AddListener([this, i] { NumberTap(i); });
    element->SetParent(*grid);
    // The limit is compared with the index, which starts at 0, while numbers start at 1: a limit
    // of 9 shows ten cells, 1 to 10. Hidden cells still go into numberElements, so that an index
    // there stays equal to the tapped index.
    element->SetActive(i <= numberLimit);
    numberElements.push_back(element);
  }

  // 5. The countdown below the board.
  const engine::Vec2 boardSize = TextureSize("Textures/BettingScene/board", {screen.x, 1350});
  const float boardBottom = kBoardTop + boardSize.y;
  countdownText = prizeui::Label("Countdown", "Countdown to draw(NO." + std::to_string(period) + ")", 48,
                                 engine::TextAnchor::MiddleCenter, {screen.x, 60});
  prizeui::Place(*countdownText, {0.5f, 1}, {0.5f, 1}, {0, -(boardBottom + 20)});
  countdownText->SetParent(*content);
  drawtime = std::make_shared<DrawtimeElement>("Drawtime");
  drawtime->SetSize({screen.x, 120});
  // The content's centre lies half a screen below its top. The element starts 100 below the board,
  // and 60 is half its own height: with a screen 2436 high and boardBottom at 1700, this is 1218 -
  // 1860 = -642.
  const float drawtimeY = screen.y / 2 - (boardBottom + 100 + 60);  // its centre, from the content's centre
  prizeui::Place(*drawtime, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, drawtimeY});
  drawtime->SetParent(*content);
  drawCheckText = prizeui::Label("Draw Check", "", 36, engine::TextAnchor::MiddleCenter, {screen.x, 50});
  // Hung by its top edge 80 below the countdown's centre, which leaves a gap of 20 under the
  // 120-high element.
  prizeui::Place(*drawCheckText, {0.5f, 0.5f}, {0.5f, 1}, {0, drawtimeY - 80});
  drawCheckText->SetActive(false);
  drawCheckText->SetParent(*content);
  Weak<BettingScene> alive(this);
  // When the countdown ends, the current pool is asked for again and the scene reopens, so that
  // LoadUI reads the pool afresh from GlobalConfig. A failed answer leaves the screen as it is.
  // The weak reference is tested first because the scene may have been left before the answer
  // comes.
  drawtime->countdownAction = [this, alive] {
    Client::only(GetMyBehaviour()).BettingStatus(-1, [this, alive](bool success, std::shared_ptr<BettingPool>) {
      if (!alive || !success) return;
      ChangeScene(kSceneName);
    });
  };
  // The action is already in place here, so a countdown cannot end without it. With no pool there
  // is no time to count down to.
  if (pool) drawtime->SetDrawtime(pool->lotteryTime);

  // 6. Room to scroll the countdown clear of the bottom bar.
  scrollView->content->SetSize({screen.x, 120 - drawtimeY + screen.y * 0.5f + screen.y * kBottomBarShare});

  // 7. The bottom bar.
  auto bar = std::make_shared<RootElement>("Join Bg");
  bar->SetAnchor({0, 0}, {1, kBottomBarShare});
  bar->SetEdgeInsets(0, 0, 0, 0);
  bar->SetParent(*canvas);
  // The gradient runs left to right; turned a quarter, it fades in from the bar's top edge.
  const engine::Vec2 barSize{screen.x, screen.y * kBottomBarShare};
  auto fade = std::make_shared<GradientElement>("Gradient");
  fade->SetAnchor({0.5f, 0.5f});
  // Width and height are swapped here because the quarter turn below swaps them back on the
  // screen.
  fade->SetSize({barSize.y, barSize.x});
  fade->SetLocalEulerAngles({0, 0, -90});
  fade->SetStartColor({0, 0, 0, 0});
  fade->SetEndColor({0.15686275f, 0.4862745f, 0.8235294f, 0.6f});
  fade->image->SetRaycastTarget(false);
  fade->SetParent(*bar);
  auto button = [&](const char* id, const char* sprite, float x) {
    auto b = std::make_shared<ButtonElement>(id);
    b->SetSpriteName(sprite);
    b->SetAnchor({x, 0.5f});
    b->SetParent(*bar);
    return b;
  };
  recordButton = button("Record", "Textures/BettingScene/record", 0.2f);
  recordButton->onClick().AddListener([this] { RecordTap(); });
  joinButton = button("Join", "Textures/BettingScene/join", 0.5f);
  joinButton->onClick().AddListener([this] { JoinTap(); });
  helpButton = button("Help", "Textures/BettingScene/help", 0.8f);
  helpButton->onClick().AddListener([this] { HelpTap(); });
}

void BettingScene::OnStart() {
  MyScene::OnStart();
  currency->SetActive(true);
  if (!GlobalConfig::currentBettingPool) {
    // Opened before the start-up fetch of the pool answered: fetch it and open again with it.
    Weak<BettingScene> alive(this);
    Client::only(GetMyBehaviour()).BettingStatus(-1, [this, alive](bool success, std::shared_ptr<BettingPool>) {
      if (alive && success) ChangeScene(kSceneName);
    });
  }
  // Bets and messages are asked for with or without a pool; only the previous draw depends on one.
  GetCurrentBettings();
  UpdateMessage();
}

void BettingScene::BackTap() {
  MyScene::BackTap();
  ChangeScene("MainScene");
}

void BettingScene::GetCurrentBettings() {
  // Emptied in place, not replaced, because the betting window is handed the same shared map.
  // Starting from nothing also keeps a second call from counting the same bets twice.
  didBettings->clear();
  Weak<BettingScene> alive(this);
  Client& client = Client::only(GetMyBehaviour());
  client.BettingCurrent([this, alive](bool success, std::optional<std::vector<Betting>> list) {
    if (!alive || !success || !list) return;
    // Several bets on one number add up: 100 and 50 on number 7 show as a stake of 150.
    for (const Betting& b : *list) (*didBettings)[b.number] += b.count;
    UpdateNumbers();
  });
  // The first period has no previous one (and period 0 would ask for the current pool).
  if (auto pool = GlobalConfig::currentBettingPool; pool && pool->period > 1) {
    // This answer and the one above may come in either order. Each stores its own part and then
    // repaints from all the state, so the result is the same.
    client.BettingStatus(pool->period - 1, [this, alive](bool success, std::shared_ptr<BettingPool> last) {
      if (!alive || !success || !last) return;
      lastWinNumber = last->winNumber;
      ShowDrawCheck(*last);
      UpdateNumbers();
    });
  }
}

void BettingScene::ShowDrawCheck(const BettingPool& pool) {
  // An unchecked draw leaves the line hidden, as LoadUI made it, rather than claim a result either
  // way.
  if (pool.drawCheck == DrawCheck::Unchecked) return;
  const bool passed = pool.drawCheck == DrawCheck::Passed;
  drawCheckText->SetText(passed ? "Draw of No." + std::to_string(pool.period) + " checked: its seed gives " +
                                      std::to_string(pool.winNumber)
                                : "Draw of No." + std::to_string(pool.period) + " failed its check");
  drawCheckText->SetColor(passed ? engine::Color(1, 1, 1, 0.85f) : Default::mainTextErrorColor);
  drawCheckText->SetActive(true);
}

void BettingScene::UpdateMessage() {
  Weak<BettingScene> alive(this);
  Client::only(GetMyBehaviour()).MessagesList(1, 100, [alive](bool success, std::optional<std::vector<Message>> list) {
    if (!alive || !success || !list) return;
    for (const Message& m : *list) {
      // Only the two reward sources count, and the return below stops at the first match, so one
      // visit opens at most one such message.
      if (m.source != "/lucky_number_reward" && m.source != "/lucky_number_reward/winner") continue;
      // The hook is an optional function; calling it while empty would throw.
      if (PrizeHooks::showMessage) {
        PrizeHooks::showMessage(m);
      } else {
        engine::Log::Error("No message window in this app for: " + m.title.value_or(""));
      }
      return;
    }
  });
}

void BettingScene::UpdateNumbers() {
  for (auto& element : numberElements) {
    const int32_t n = element->number();
    // Selection comes before everything else: a selected cell skips both statuses. For the others
    // the selection is cleared first and the status is set on top, and 0 in lastWinNumber means
    // that no winner is known.
    if (selectedNumbers.count(n)) {
      element->SetSelected(true);
      continue;
    }
    element->SetSelected(false);
    // Staked shows over winning: the player's own stake matters more here.
    if (lastWinNumber > 0 && lastWinNumber == n) element->SetBetStatus(NumberElement::BetStatus::WinBet);
    if (didBettings->count(n)) element->SetBetStatus(NumberElement::BetStatus::DidBet);
  }
}

void BettingScene::NumberTap(int32_t index) {
  const int32_t n = index + 1;
  auto& element = numberElements[static_cast<size_t>(index)];
  // A tap toggles. erase returns 1 when the number was selected, which makes this the deselecting
  // branch, and 0 otherwise. The set holds numbers and the cells go by index, so index 6 is number
  // 7.
  if (selectedNumbers.erase(n)) {
    element->SetSelected(false);
  } else {
    selectedNumbers.insert(n);
    element->SetSelected(true);
  }
}

void BettingScene::RecordTap() {
  engine::Log::Info("Record button tap");
  LoadWindow(std::make_shared<BetHistoryWindow>());
}

void BettingScene::JoinTap() {
  engine::Log::Info("Join button tap");
  if (selectedNumbers.empty()) {
    Toast::ShowToast("Choose a number first", 2.0f);
    return;
  }
  Stakes will;
  // Each chosen number enters the window with a stake of 0; the stakes come back through okAction.
  // The existing bets are passed along as the shared map.
  for (int32_t n : selectedNumbers) will[n] = 0;
  auto window = std::make_shared<BettingWindow>(will, didBettings);
  Weak<BettingScene> alive(this);
  window->okAction = [this, alive](const Stakes& stakes) {
    if (alive) PlaceBettings(stakes);
  };
  LoadWindow(window);
}

void BettingScene::HelpTap() {
  engine::Log::Info("Help button tap");
  ShowWindow(std::make_shared<BetGuideWindow>());
}

void BettingScene::PlaceBettings(const Stakes& will) {
  std::vector<Betting> bets;
  for (const auto& [number, count] : will) {
    // Numbers left without a stake are dropped: 0 on 3 and 100 on 7 send a single bet, on 7.
    if (count <= 0) continue;
    Betting b;
    b.number = number;
    b.count = count;
    bets.push_back(b);
  }
  // With no stake at all nothing is sent, but the selection is still cleared.
  if (bets.empty()) {
    ClearBettings({});
    return;
  }
  UpdateNumbers();
  Weak<BettingScene> alive(this);
  // The callback holds its own copy of the bets, since they are added to didBettings only once the
  // server accepts them. After a refusal the selection stays, so the player can try again without
  // picking the numbers anew.
  Client::only(GetMyBehaviour()).Betting(bets, [this, alive, bets](bool success) {
    if (!alive) return;
    if (!success) {
      Toast::ShowToast("Cannot place bets at settlement time", 2.0f);
      return;
    }
    ClearBettings(bets);
    LoadWindow(std::make_shared<JoinWindow>());
  });
}

void BettingScene::ClearBettings(const std::vector<Betting>& bettings) {
  // The selection has to go before the repaint, or the cells just bet on would still show as
  // selected.
  selectedNumbers.clear();
  // Accepted stakes are added locally instead of fetching the list again: 50 more on a number that
  // holds 100 gives 150.
  for (const Betting& b : bettings) (*didBettings)[b.number] += b.count;
  UpdateNumbers();
}

}  // namespace app
