/*
 * Runs the gift-card shop page. LoadUI builds the fixed parts and the hidden region list, and
 * OnStart then picks the first region and starts the ticker. Each choice of a region goes through
 * ChangeArea, which requests its cards and hands the answer to SetupCards to rebuild the grid. A
 * tap on a card opens either the card's window or, for a player who is short of gems, an offer to
 * go betting. mRequestedArea ties late answers to the latest choice.
 */
#include "app/shop/shop_scene.h"

#include "app/frame/cooldown.h"
#include "app/frame/go_betting_window.h"
#include "app/frame/menu_return.h"
#include "app/net/client.h"
#include "app/ui/my_behaviour.h"
#include "app/net/report_mgr.h"
#include "app/net/session_config.h"
#include "app/net/user.h"
#include "app/platform/weak.h"
#include "app/shop/card_record_window.h"
#include "app/shop/card_window.h"
#include "app/shop/shop_ui.h"
#include "app/ui/backdrop.h"
#include "app/ui/default.h"

namespace app {

namespace {
// 2196 and 316.5 of the 2436-unit design height.
constexpr float kTopLine = 0.9014778f;
constexpr float kBottomLine = 0.12992612f;
}  // namespace

void ShopScene::LoadUI() {
  MyScene::LoadUI();
  AddBackdrop(*canvas, "Textures/main_bg");
  auto dim = std::make_shared<ImageElement>("ImageElement");
  dim->SetAnchor({0, 0}, {1, 1});
  dim->SetEdgeInsets(0, 0, 0, 0);
  dim->SetColor({0, 0, 0, 0.6f});
  // The dimming layer covers the whole canvas, so it must not take part in hit testing and catch
  // taps meant for what lies below it.
  dim->SetRaycastTarget(false);
  dim->SetParent(*canvas);

  rollElement = std::make_shared<RollElement>("Roll");
  shopui::Place(*rollElement, {0.5f, kTopLine}, {0.5f, 1}, {0, -50});
  rollElement->SetParent(*canvas);

  auto nations = std::make_shared<ImageElement>("Nations Bg", "Textures/shop_nations");
  shopui::Place(*nations, {0.5f, kTopLine}, {0.5f, 0.5f}, {0, -230});
  nations->SetParent(*canvas);
  auto areaBox = std::make_shared<ImageElement>("Current Nationg Bg", "Textures/shop_area_bg");
  shopui::Place(*areaBox, {1, 0.5f}, {1, 0.5f}, {0, 8});
  areaBox->SetParent(*nations);
  // The text is a filler: ChangeArea overwrites it as soon as OnStart runs.
  currentNation = shopui::Label("Current Nation", "United Status", 72, engine::TextAnchor::MiddleLeft,
                                Default::mainTextColor);
  currentNation->SetAnchor({0.15f, 0.1f}, {0.7f, 0.9f});
  currentNation->SetEdgeInsets(40, 0, 0, 0);
  // Long region names shrink from 72 down to 20 to stay inside the box instead of running under
  // the arrow.
  currentNation->SetBestFit(true);
  currentNation->SetMinFontSize(20);
  currentNation->SetMaxFontSize(72);
  currentNation->SetParent(*areaBox);
  auto arrow = std::make_shared<ButtonElement>("Arrow");
  arrow->SetSpriteName("Textures/shop_area_arrow");
  shopui::Place(*arrow, {1, 0.5f}, {1, 0.5f}, {-6, 0});
  arrow->onClick().AddListener([this] { ArrowTap(); });
  arrow->SetParent(*areaBox);

  scrollView = std::make_shared<ScrollViewElement>("Scroll View");
  scrollView->SetAnchor({0, kBottomLine}, {1, kTopLine});
  // The inset of 348 at the top keeps the cards clear of the ticker and the region box, which hang
  // from the same line.
  scrollView->SetEdgeInsets(0, 0, 0, 348);
  scrollView->SetHorizontal(false);
  scrollView->SetVertical(true);
  scrollView->SetShowVerticalBar(false);
  scrollView->UpdateContentAnchor();
  scrollView->SetParent(*canvas);
  auto* grid = scrollView->content->AddComponent<engine::GridLayoutGroup>();
  grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  // Two columns take 2 * 489 + 40 = 1018 units of width. SetupCards counts its rows for two
  // columns as well, so both must change together.
  grid->constraintCount = 2;
  grid->cellSize = {489, 549};
  grid->spacing = {40, 90};
  grid->childAlignment = engine::TextAnchor::UpperCenter;

  cardListButton = std::make_shared<ButtonElement>("Card List");
  cardListButton->SetSpriteName("Textures/card_list");
  cardListButton->SetPressedSpriteName("Textures/card_list_pressed");
  shopui::Place(*cardListButton, {0.5f, kBottomLine}, {0.5f, 1}, {0, -25.5f});
  cardListButton->onClick().AddListener([this] { CardListTap(); });
  cardListButton->SetParent(*canvas);

  // Comes last so that the region list joins the canvas after the grid and the buttons it opens
  // over.
  BuildAreas();
}

// Builds the drop-down of regions, one row for each entry of UserConfig::areaList. The list is
// read only here, so a change to it later does not show until the scene is built again.
void ShopScene::BuildAreas() {
  areasLayout = std::make_shared<LayoutElement>("Areas Layout", LayoutElement::Layout::Vertical);
  shopui::Place(*areasLayout, {1, kTopLine}, {1, 0.5f}, {-60, -350});
  areasLayout->SetSize({670, 120});
  auto* column = areasLayout->verticalLayout;
  column->childAlignment = engine::TextAnchor::UpperCenter;
  column->spacing = 0;
  column->childControlWidth = column->childControlHeight = false;
  column->childForceExpandWidth = column->childForceExpandHeight = false;
  for (const std::string& area : UserConfig::areaList) {
    auto row = std::make_shared<ImageElement>("Area Bg");
    row->SetColor({1, 1, 1, 1});
    row->SetSize({676, 120});
    // A plain button: the platform's tint, no click sound.
    auto* button = row->AddComponent<engine::Button>();
    button->SetTargetGraphic(row->image);
    // The region is captured by value, since the loop variable refers into the configuration's
    // list. The capture of this relies on the rows belonging to the scene.
    button->onClick().AddListener([this, area] {
      ChangeArea(area);
      areasLayout->SetActive(false);
    });
    auto nation = shopui::Label("Nation", area, 72, engine::TextAnchor::MiddleLeft, Default::mainTextColor);
    nation->SetAnchor({0, 0}, {1, 1});
    nation->SetEdgeInsets(40, 0, 0, 0);
    nation->SetParent(*row);
    row->SetParent(*canvas);
    row->SetParent(*areasLayout);
  }
  areasLayout->SetParent(*canvas);
  // Starts closed; ArrowTap toggles it and a choice closes it again.
  areasLayout->SetActive(false);
}

// Needs LoadUI to have run, since ChangeArea writes to the region label and StartRoll to the
// ticker built there.
void ShopScene::OnStart() {
  MyScene::OnStart();
  engine::Log::Info("Shop scene start");
  currency->SetActive(true);
  ChangeArea(kFirstArea);
  rollElement->StartRoll();
}

void ShopScene::BackTap() {
  MyScene::BackTap();
  // Set before the scene change, so the flag is in place when the main scene starts.
  MenuReturn::didBackWithAd = true;
  ChangeScene("MainScene");
}

// The name changes at once, while the cards wait for the server's answer.
void ShopScene::ChangeArea(const std::string& area) {
  currentNation->SetText(area);
  // Remembers the latest choice for the check in the answer: if A is picked and then B, an answer
  // for A finds B here and is dropped, whichever arrives first.
  mRequestedArea = area;
  // The request may outlast the scene, so the answer looks the scene up again instead of keeping a
  // plain pointer.
  Weak<ShopScene> alive(this);
  Client::only(RootScene::myBehaviour)
      .ShopCardList(area, [alive, area](bool ok, std::optional<std::vector<ShopCard>> list) {
        ShopScene* self = alive.get();
        // A failed list keeps the cards shown; an answer for a region picked before the last
        // one would show the wrong region's cards.
        if (!self || !ok || !list || area != self->mRequestedArea) return;
        self->SetupCards(*list);
      });
}

void ShopScene::ArrowTap() {
  engine::Log::Info("Arrow button tap");
  areasLayout->SetActive(!areasLayout->active());
}

// Replaces the whole grid. The content's children and the cards vector are cleared together,
// because both hold the old cells.
void ShopScene::SetupCards(const std::vector<ShopCard>& list) {
  auto& content = *scrollView->content;
  content.RemoveAllChildren();
  cards.clear();
  for (const ShopCard& card : list) {
    auto cell = std::make_shared<ShopElement>(card);
    cell->SetParent(content);
    // The card is copied into the listener, because the list belongs to the server's answer and is
    // gone by the time of a tap.
    cell->onClick().AddListener([this, card] { CardTap(card); });
    cards.push_back(cell);
  }
  // Rounds up, so an odd last card gets its own row: 5 cards give (5 + 1) / 2 = 3 rows, 4 give 2
  // and an empty list gives 0.
  const int rows = (static_cast<int>(list.size()) + 1) / 2;
  content.SetSize({0, rows * kRowHeight});
}

std::string ShopScene::CardLogText(const ShopCard& card) {
  return "{id: " + std::to_string(card.id) + ", name: " + card.name.value_or("") + ", region: " +
         card.region.value_or("") + ", count: " + std::to_string(card.count) + ", cost: " + std::to_string(card.cost) +
         "}";
}

// Chooses between two windows and shows exactly one, followed by its own report.
void ShopScene::CardTap(const ShopCard& card) {
  engine::Log::Info("Card button tap " + CardLogText(card));
  const int32_t balance = User::only().currency;
  // The offer needs the cooldown check to pass and a balance strictly between the betting minimum
  // and the price. With a minimum of 100 and a cost of 5000, a balance of 3000 qualifies, while
  // 100 and 5000 both lead to the card window.
  if (Cooldown::only().IsLukcyNumberShopCooldown() && GlobalConfig::betMinCurrency < balance && balance < card.cost) {
    auto offer = std::make_shared<GoBettingWindow>(GoBettingWindow::From::Shop);
    Weak<ShopScene> alive(this);
    offer->okAction = [alive] {
      // Recorded only when the offer is accepted, and even if the scene has gone by then; the
      // scene change itself needs the scene alive.
      Cooldown::only().LukcyNumberShop();
      if (auto* self = alive.get()) self->ChangeScene("BettingScene");
    };
    ShowWindow(offer);
    ReportMgr::SHOP_SHOW_GO_BETTING_WINDOW.Post();
    return;
  }
  // Also reached with too small a balance when the offer is not due, so the card window cannot
  // take for granted that the player can pay.
  ShowWindow(std::make_shared<CardWindow>(card));
  ReportMgr::SHOP_SHOW_CARD_WINDOW.Post();
}

void ShopScene::CardListTap() {
  engine::Log::Info("Card list button tap");
  // A new window is made for each tap, so no state carries over from an earlier opening.
  ShowWindow(std::make_shared<CardRecordWindow>());
}

}  // namespace app
