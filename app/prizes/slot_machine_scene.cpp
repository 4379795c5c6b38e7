#include "app/prizes/slot_machine_scene.h"

#include <cmath>

#include "app/frame/reward_video.h"
#include "app/frame/cooldown.h"
#include "app/frame/currency_behaviour.h"
#include "app/frame/toast.h"
#include "app/host/bridge.h"
#include "app/net/client.h"
#include "app/platform/weak.h"
#include "app/prizes/big_win_currency_window.h"
#include "app/prizes/piece_detail_scene.h"
#include "app/prizes/piece_element.h"
#include "app/prizes/prize_ui.h"
#include "app/prizes/slot_machine_guide_window.h"

namespace app {

using prizeui::Place;

namespace {
constexpr float kCanvasWidth = 1125;
constexpr const char* kNotLoaded = "Prizes info has not been load";
// Where the bubbles are put when a fresh list of another length replaces the one in use.
constexpr float kRebuiltOffset = 248001.6f;
}  // namespace

const std::vector<std::string>& SlotMachineScene::DecorationIcons() {
  static const std::vector<std::string> icons = {"a", "apple", "gems", "k", "orange", "q", "watermelon"};
  return icons;
}

SlotMachineScene::SlotMachineScene() = default;

void SlotMachineScene::LoadUI() {
  MyScene::LoadUI();

  bg = std::make_shared<ImageElement>("Bg", "Textures/SlotMachineScene/bg");
  // Top-anchored, but the fill centres it on the screen: its pivot goes to its centre.
  Place(*bg, {0.5f, 1}, {0.5f, 0.5f}, {0, 0});
  bg->SetContentMode(ContentModeBehaviour::ContentMode::AspectFill);
  bg->SetRaycastTarget(false);
  bg->SetParent(*canvas);

  ribbon = std::make_shared<ImageElement>("Ribbon", "Textures/SlotMachineScene/ribbon");
  ribbon->SetRaycastTarget(false);
  float ribbonY = -280 - 480 - ribbon->size().y / 2 + 150;

  halo = std::make_shared<HaloElement>();
  Place(*halo, {0.5f, 1}, {0.5f, 0.5f}, {0, ribbonY + 250});
  halo->SetParent(*canvas);
  Place(*ribbon, {0.5f, 1}, {0.5f, 0.5f}, {0, ribbonY});
  ribbon->SetParent(*canvas);

  slotMachineScreen = std::make_shared<ImageElement>("SlotMatchineScreen");
  slotMachineScreen->SetColor({1, 1, 1, 1});
  slotMachineScreen->SetSize(slotMachineSize);
  slotMachineScreen->AddComponent<engine::RectMask2D>();
  float windowY = ribbonY - 110;
  Place(*slotMachineScreen, {0.5f, 1}, {0.5f, 0.5f}, {0, windowY});
  slotMachineScreen->SetParent(*canvas);
  for (int i = 1; i <= 2; ++i) {
    auto sp = std::make_shared<ImageElement>("SP" + std::to_string(i));
    sp->SetColor(prizeui::Hex("#D9C9F5"));
    sp->SetAnchor({i / 3.0f, 0}, {i / 3.0f, 1});
    sp->SetSize({10, 0});
    sp->SetOffsetMin({-5, 0});
    sp->SetOffsetMax({5, 0});
    sp->SetRaycastTarget(false);
    sp->SetParent(*slotMachineScreen);
  }

  slotMachine = std::make_shared<ImageElement>("SlotMachine", "Textures/SlotMachineScene/slot_machine_bg");
  slotMachine->SetRaycastTarget(false);
  float frameY = windowY + 140;
  Place(*slotMachine, {0.5f, 1}, {0.5f, 0.5f}, {0, frameY});
  slotMachine->SetParent(*canvas);
  float frameBottom = frameY - slotMachine->size().y / 2;

  auto slotButton = [&](const std::string& id) {
    auto b = std::make_shared<SlotButtonElement>(id);
    b->doScale = false;
    b->normalY = 2;
    b->pressY = -8;
    b->SetSpriteName("Textures/SlotMachineScene/button_normal");
    b->SetPressedSpriteName("Textures/SlotMachineScene/button_pressed");
    Place(*b, {0.5f, 1}, {0.5f, 0.5f}, {0, frameBottom - 90 - b->size().y / 2});
    return b;
  };
  auto buttonLayout = [](const std::string& id, float spacing, SlotButtonElement& button) {
    auto layout = std::make_shared<LayoutElement>(id, LayoutElement::Layout::Horizontal);
    layout->SetAnchor({0, 0}, {1, 1});
    layout->SetEdgeInsets(0, 0, 0, 0);
    layout->horizontalLayout->spacing = spacing;
    layout->horizontalLayout->childAlignment = engine::TextAnchor::MiddleCenter;
    layout->SetParent(button);
    return layout;
  };

  spinButton = slotButton("SpinButton");
  auto spinLayout = buttonLayout("SpinLayout", 10, *spinButton);
  prizeui::Spacer("Spacer", {30, 10})->SetParent(*spinLayout);
  std::make_shared<ImageElement>("Spin", "Textures/SlotMachineScene/spin")->SetParent(*spinLayout);
  spinTimes = prizeui::Label("SpinTimes", "(5/5)", 45, engine::TextAnchor::LowerCenter, {120, 70});
  spinTimes->SetParent(*spinLayout);
  spinButton->onClick().AddListener([this] { SpinTap(); });
  spinButton->SetParent(*canvas);

  adButton = slotButton("AdButton");
  auto adLayout = buttonLayout("AdLayout", 0, *adButton);
  std::make_shared<ImageElement>("Ad", "Textures/SlotMachineScene/ad")->SetParent(*adLayout);
  prizeui::Label("AdTimes", "+5", 80, engine::TextAnchor::MiddleCenter, {100, 100})->SetParent(*adLayout);
  adButton->onClick().AddListener([this] { AdTap(); });
  adButton->SetParent(*canvas);

  scrollViewBg = std::make_shared<RootElement>("Scroll View Bg");
  scrollViewBg->SetAnchor({0, 1}, {1, 1});
  scrollViewBg->SetPivot({0.5f, 1});
  scrollViewBg->SetSize({0, 480});
  scrollViewBg->rectTransform().SetAnchoredPosition({0, -280});
  scrollViewBg->SetParent(*canvas);
  scrollView = std::make_shared<ScrollViewElement>("Scroll View");
  scrollView->SetAnchor({0, 0}, {1, 1});
  scrollView->SetEdgeInsets(0, 0, 0, 0);
  scrollView->SetHorizontal(true);
  scrollView->SetVertical(false);
  scrollView->SetShowHorizontalBar(false);
  scrollView->SetShowVerticalBar(false);
  scrollView->SetActive(false);
  scrollView->SetParent(*scrollViewBg);
  pieceContainer = std::make_shared<RootElement>("Piece Container");
  pieceContainer->SetSize({kCanvasWidth, pieceSize.y * 2});
  pieceContainer->SetParent(*scrollView);
  pieceContainerSize = kCanvasWidth;

  pieceButton = std::make_shared<ButtonElement>("PieceButton");
  pieceButton->SetSpriteName("Textures/SlotMachineScene/piece");
  Place(*pieceButton, {1, 1}, {1, 1}, {-60, -216});
  pieceButton->onClick().AddListener([this] { PieceTap(); });
  pieceButton->SetParent(*canvas);

  if (!showHand) {
    hand = std::make_shared<ImageElement>("Hand", "Textures/SlotMachineScene/hand");
    hand->SetRaycastTarget(false);
    Place(*hand, {0.5f, 1}, {0.5f, 0.222f}, {300, frameBottom - 300});
    hand->AddComponent<engine::Animator>()->LoadController("Animations/Hand/hand");
    hand->SetParent(*canvas);
  }

  Weak<SlotMachineScene> alive(this);
  if (!onlinePieces.empty()) {
    BuildFromOnlinePieces();
    piecesDidLoad = true;
    Client::only(GetMyBehaviour()).SlotMachineInfo([this, alive](bool success, std::optional<std::vector<Piece>> list) {
      if (!alive || !success || !list) return;
      std::vector<PiecePtr> fresh;
      for (auto& p : *list) fresh.push_back(std::make_shared<Piece>(p));
      bool rebuild = fresh.size() != onlinePieces.size();
      onlinePieces = std::move(fresh);
      if (!rebuild) return;
      BuildFromOnlinePieces();
      UpdatePiecesBubblePosition(kRebuiltOffset);
    });
  } else {
    Client::only(GetMyBehaviour()).SlotMachineInfo([this, alive](bool success, std::optional<std::vector<Piece>> list) {
      if (!alive || !success || !list) return;
      onlinePieces.clear();
      for (auto& p : *list) onlinePieces.push_back(std::make_shared<Piece>(p));
      BuildFromOnlinePieces();
      piecesDidLoad = true;
    });
  }
  UpdateButtons();
}

void SlotMachineScene::BuildFromOnlinePieces() {
  ConfigPiecesBubble();
  ConfigSlotMachine();
}

void SlotMachineScene::OnStart() {
  MyScene::OnStart();
  currency->SetActive(true);
}

void SlotMachineScene::OnUpdate() {
  UpdateSlotMachinePosition();
  UpdatePieceScaleAnimation();
}

void SlotMachineScene::BackTap() {
  MyScene::BackTap();
  ChangeScene("MainScene");
}

void SlotMachineScene::DismissHand() {
  showHand = true;
  if (hand) hand->SetActive(false);
}

void SlotMachineScene::SpinTap() {
  if (!piecesDidLoad) {
    Toast::ShowToast(kNotLoaded, 2.0f);
    return;
  }
  if (mLockButtons) return;
  engine::Log::Info("Spin button tap");
  mLockButtons = true;
  DismissHand();
  RunSlotMachine();
}

void SlotMachineScene::AdTap() {
  if (!piecesDidLoad) {
    Toast::ShowToast(kNotLoaded, 2.0f);
    return;
  }
  if (mLockButtons) return;
  engine::Log::Info("Ad button tap");
  mLockButtons = true;
  DismissHand();
  if (developmentBuild) {
    Cooldown::only().SlotMachineReset();
    RunSlotMachine();
    return;
  }
  ShowRewardVideo(Weak<SlotMachineScene>(this), [this] { mLockButtons = false; }, [this](const std::string&) {
    Cooldown::only().SlotMachineReset();
    RunSlotMachine();
  });
}

void SlotMachineScene::PieceTap() {
  if (!piecesDidLoad) {
    Toast::ShowToast(kNotLoaded, 2.0f);
    return;
  }
  engine::Log::Info("Piece button tap");
  ChangeScene("PieceListScene");
}

void SlotMachineScene::HelpTap() {
  engine::Log::Info("Help button tap");
  LoadWindow(std::make_shared<SlotMachineGuideWindow>());
}

// Carousel -----------------------------------------------------------------------------------

std::vector<PiecePtr> SlotMachineScene::BubbleEntries() const {
  std::vector<PiecePtr> copy = onlinePieces;
  if (copy.empty()) return copy;
  while (static_cast<int32_t>(copy.size()) < maxPieceCount + 1) {
    std::vector<PiecePtr> again = copy;
    copy.insert(copy.end(), again.begin(), again.end());
  }
  return copy;
}

void SlotMachineScene::ConfigPiecesBubble() {
  scrollView->SetActive(true);
  std::vector<PiecePtr> entries = BubbleEntries();
  if (entries.empty()) return;
  pieceContainer->RemoveAllChildren();
  pieceElements.clear();
  pieceMargin = (pieceContainerSize - pieceSize.x * maxPieceCount) / (maxPieceCount + 1);
  Weak<SlotMachineScene> alive(this);
  for (auto& piece : entries) {
    auto bubble = std::make_shared<PieceElement>(*piece);
    bubble->onClick().AddListener([this, alive, piece] {
      if (!alive) return;
      PieceDetailScene::currentPiece = piece;
      PieceDetailScene::currentFrom = kSceneName;
      ChangeScene("PieceDetailScene");
    });
    bubble->SetParent(*pieceContainer);
    pieceElements.push_back(bubble);
  }
  pieceSerialWidth = (pieceMargin + pieceSize.x) * static_cast<float>(entries.size());
  scrollView->content->SetSize({500000, 1});
  // The position is a fraction of what the view can scroll: the view must have its real
  // width first (before the first frame the canvas is not yet fitted to the screen).
  engine::LayoutSystem::RunPass();
  float start = pieceSerialWidth * std::floor(250000 / pieceSerialWidth) / 500000;
  scrollView->scrollRect->SetHorizontalNormalizedPosition(start);
  if (!mScrollBound) {
    mScrollBound = true;
    scrollView->scrollRect->onValueChanged().AddListener([this, alive](engine::Vec2 v) {
      if (alive) ScrollValueChanged(v);
    });
  }
  UpdatePiecesBubblePosition(start * 500000);
}

void SlotMachineScene::ScrollValueChanged(engine::Vec2 value) {
  UpdatePiecesBubblePosition(value.x * scrollView->content->size().x);
}

void SlotMachineScene::UpdatePiecesBubblePosition(float offset) {
  const float w = pieceSize.x, h = pieceSize.y, m = pieceMargin, S = pieceSerialWidth, W = pieceContainerSize;
  if (S <= 0) return;
  const float kPi = 3.14159265358979f;
  for (size_t i = 0; i < pieceElements.size(); ++i) {
    float x = m + w / 2 + (m + w) * static_cast<float>(i) - (offset - S * std::trunc(offset / S));
    if (x < -w / 2) x += S;
    float y = std::fabs(std::sin((w / 2 + x) * kPi / (w + W)) * h * 0.75f) - h / 2;
    pieceElements[i]->transform().SetLocalPosition({x - W / 2, y, 0});
  }
}

void SlotMachineScene::UpdatePiecesBubble() {
  std::vector<PiecePtr> entries = BubbleEntries();
  for (size_t i = 0; i < pieceElements.size() && i < entries.size(); ++i) pieceElements[i]->UpdatePiece(*entries[i]);
}

// Allowance ----------------------------------------------------------------------------------

void SlotMachineScene::UpdateButtons() {
  if (Cooldown::only().IsSlotMachineCooldown()) {
    spinButton->SetActive(true);
    spinTimes->SetText("(" + std::to_string(Cooldown::only().SlotMachineTimes()) + "/5)");
    adButton->SetActive(false);
  } else {
    adButton->SetActive(true);
    spinButton->SetActive(false);
  }
}

}  // namespace app
