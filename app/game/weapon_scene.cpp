/*
 * Shows the knife grid with a large preview above it and the buttons for getting more knives.
 * LoadUI lays everything out from the canvas size, then calls WeaponTap to show the current
 * choice. WeaponTap updates the choice, the tiles and the preview together; tile taps and
 * successful random draws both go through it. RandomTap and EarnTap wait for answers that come
 * later and share mLockButtons, so one cannot start while the other is pending.
 */
#include "app/game/weapon_scene.h"

#include <algorithm>

#include "app/frame/reward_video.h"
#include "app/frame/global_settings.h"
#include "app/frame/menu_return.h"
#include "app/frame/cooldown.h"
#include "app/frame/toast.h"
#include "app/host/bridge.h"
#include "app/net/client.h"
#include "app/net/session_config.h"
#include "app/net/user.h"
#include "app/platform/weak.h"
#include "app/ui/backdrop.h"
#include "app/ui/text_element.h"

namespace app {

// The first bound is what four cells leave for the three gaps between them, so a row does not grow
// wider than w; the second caps the gap at 2.4 percent of w, which is 27 at w = 1125.
float WeaponScene::Spacing(float w) { return std::min((w - 4 * CellSize(w)) / 3, w * 0.8f * 0.03f); }

void WeaponScene::LoadUI() {
  MyScene::LoadUI();
  const engine::Vec2 canvasSize = canvas->GetCanvasSize();
  const float w = canvasSize.x, h = canvasSize.y;
  const float c = CellSize(w), s = Spacing(w);
  mLastIndex = GlobalSettings::weaponIndex;

  AddBackdrop(*canvas, "Textures/main_bg_2");

  halo = std::make_shared<HaloElement>();
  halo->SetAnchor({0.5f, 0.5f});
  // Halfway between the canvas top and the top of a centred four-row grid, whose half height is 2c
  // + 1.5s, then moved down 150 like the grid. With c = 200, s = 20 and h = 2000 that is (430 +
  // 1000) / 2 - 150 = 565.
  halo->SetLocalPosition(engine::Vec2{0, (1.5f * s + 2 * c + 0.5f * h) / 2 - 150});
  halo->SetParent(*canvas);
  weapon = std::make_shared<ImageElement>("Weapon");
  weapon->SetAnchor({0.5f, 0.5f});
  weapon->SetLocalScale({kPreviewScale, kPreviewScale, 1});
  weapon->SetParent(*halo);

  grid = std::make_shared<LayoutElement>("Grid", LayoutElement::Layout::Grid);
  grid->SetAnchor({0, 0.5f}, {1, 0.5f});
  grid->SetEdgeInsets(0, 0, 0, 0);
  grid->SetLocalPosition(engine::Vec2{0, -150});
  grid->gridLayout->cellSize = {c, c};
  grid->gridLayout->spacing = {s, s};
  grid->gridLayout->childAlignment = engine::TextAnchor::MiddleCenter;
  grid->gridLayout->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  grid->gridLayout->constraintCount = 4;
  grid->SetParent(*canvas);
  // At least one tile is made, because knife 0 is the fallback below and its tile must exist.
  const int32_t count = std::max<int32_t>(1, GlobalConfig::weaponCount);
  for (int32_t i = 0; i < count; ++i) {
    auto tile = std::make_shared<WeaponElement>(i);
    tile->SetParent(*grid);
    tile->onClick().AddListener([this, i] { WeaponTap(i); });
    weapons.push_back(tile);
  }

  BuildButtons(c, s, w);
  // The choice may name a knife this configuration no longer has: show knife 0 then.
  if (mLastIndex < 0 || mLastIndex >= count) mLastIndex = 0;
  // Needs the tiles and the preview in place. After a fall back to 0 it also writes 0 to
  // GlobalSettings, since knife 0 counts as owned.
  WeaponTap(mLastIndex);
}

void WeaponScene::BuildButtons(float c, float s, float w) {
  auto buttons = std::make_shared<LayoutElement>("Buttons Layout", LayoutElement::Layout::Horizontal);
  buttons->SetAnchor({0, 0.5f}, {1, 0.5f});
  buttons->SetPivot({0.5f, 1});
  buttons->SetEdgeInsets(0, 0, 0, 0);
  // The pivot is the row's top edge, so the row starts below the four-row grid with a gap of about
  // 0.05 w, 57 at w = 1125.
  buttons->SetLocalPosition(engine::Vec2{0, -2 * c - 1.5f * s - 0.05066667f * w - 150});
  buttons->horizontalLayout->spacing = 0;
  buttons->horizontalLayout->childAlignment = engine::TextAnchor::UpperCenter;
  buttons->SetParent(*canvas);

  randomButton = std::make_shared<SlotButtonTextElement>("Random");
  randomButton->SetSpriteName("Textures/weapon_random");
  randomButton->doScale = false;
  randomButton->doOffset = false;
  auto price = randomButton->otherTextElement;
  price->SetSize({200, 100});
  price->SetAnchor({0.18f, 0.31f});
  price->SetAlignment(engine::TextAnchor::MiddleCenter);
  price->SetFontSize(36);
  price->SetFontStyle(engine::FontStyle::Bold);
  price->SetColor(engine::Color::FromRgb255(247, 198, 117));
  price->SetText(kRandomPriceText);
  randomButton->onClick().AddListener([this] { RandomTap(); });
  randomButton->SetParent(*buttons);

  // The random button above is built either way; with limited ads the method ends here and
  // earnButton stays unset.
  if (User::only().limitAd) return;
  earnButton = std::make_shared<ButtonElement>("Earn");
  earnButton->SetSpriteName("Textures/Buttons/button_ad_bg_small");
  earnButton->SetAnchor({0.5f, 0.225f});
  auto layout = std::make_shared<LayoutElement>("Layout", LayoutElement::Layout::Horizontal);
  layout->SetAnchor({0, 0}, {1, 1});
  layout->SetEdgeInsets(0, 10, 0, 0);
  layout->horizontalLayout->childAlignment = engine::TextAnchor::MiddleLeft;
  layout->horizontalLayout->spacing = 10;
  layout->SetParent(*earnButton);
  auto margin = std::make_shared<RootElement>("Margin");
  margin->SetSize({50, 0});
  margin->SetParent(*layout);
  auto get = std::make_shared<TextElement>("Get");
  get->SetSize({150, 100});
  get->SetAlignment(engine::TextAnchor::MiddleRight);
  get->SetFontSize(60);
  get->SetFontStyle(engine::FontStyle::Bold);
  get->SetText("GET");
  get->SetParent(*layout);
  auto gem = std::make_shared<ImageElement>("Currency", "Textures/currency_36");
  gem->SetParent(*layout);
  earnButton->onClick().AddListener([this] { EarnTap(); });
  earnButton->SetParent(*buttons);
}

void WeaponScene::OnStart() {
  MyScene::OnStart();
  engine::Log::Info("WeaponScene start");
  currency->SetActive(true);
}

void WeaponScene::WeaponTap(int32_t index) {
  engine::Log::Info("Weapon button tap");
  if (index < 0 || index >= static_cast<int32_t>(weapons.size())) return;
  // A knife not owned is only previewed. The choice is written before the tiles are recoloured,
  // because UpdateState compares against it.
  if (WeaponElement::IsAvailable(index)) GlobalSettings::weaponIndex = index;
  if (mLastIndex >= 0 && mLastIndex < static_cast<int32_t>(weapons.size())) weapons[mLastIndex]->UpdateState(false);
  weapons[index]->UpdateState(true);
  weapon->SetSpriteName(WeaponElement::Picture(index));
  mLastIndex = index;
}

void WeaponScene::RandomTap() {
  if (mLockButtons) return;
  engine::Log::Info("Random button tap");
  mLockButtons = true;
  Weak<WeaponScene> alive(this);
  // The lock opens on failure too. WeaponTap makes the drawn knife the choice only if it is listed
  // as owned by then, and ignores a number beyond the grid.
  Client::only(GetMyBehaviour()).Weapon([this, alive](bool success, int32_t number) {
    if (!alive) return;
    mLockButtons = false;
    if (success && number > 0) WeaponTap(number);
  });
}

void WeaponScene::EarnTap() {
  if (!Cooldown::only().IsEarnCooldown()) {
    Toast::ShowToast("No more ads now!", 2.0f);
    return;
  }
  if (mLockButtons) return;
  engine::Log::Info("Earn button tap");
  mLockButtons = true;
  Weak<WeaponScene> alive(this);
  // The lock stays held through the video and the server call that follows it; the first callback
  // does nothing but release it.
  ShowRewardVideo(alive, [this] { mLockButtons = false; }, [this, alive](const std::string& msg) {
    Client::only(GetMyBehaviour()).Earn("buy_weapon", msg, [this, alive](bool ok) {
      // A paid reward counts towards the hour even when the player has left the scene.
      if (ok) Cooldown::only().Earn();
      if (alive) mLockButtons = false;
    });
  });
}

void WeaponScene::BackTap() {
  MyScene::BackTap();
  // Set on every back tap, whether or not a video ran here, and before the scene change so that it
  // is already in place for the next scene.
  MenuReturn::didBackWithAd = true;
  ChangeScene("MainScene");
}

}  // namespace app
