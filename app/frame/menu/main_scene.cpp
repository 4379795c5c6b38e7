/*
 * Builds the menu in LoadUI and runs the entry steps in OnStart. LoadUI decides once, from the
 * session records, which optional buttons exist, so a pointer such as shopBtn stays null where its
 * feature is withheld. OnStart consumes two static flags that tell how the player came back, then
 * starts requests whose answers arrive later; those that touch the scene test a weak reference
 * first. Taps open a window over the menu or change the scene, and the windows offered on entry go
 * through MenuHooks, whose entries may be empty.
 */
#include "app/frame/menu/main_scene.h"

#include "app/frame/cooldown.h"
#include "app/frame/global_settings.h"
#include "app/frame/menu/backdrop.h"
#include "app/frame/menu/offerwall_window.h"
#include "app/frame/menu/promo_window.h"
#include "app/frame/menu/quit_window.h"
#include "app/frame/menu/settings_window.h"
#include "app/frame/menu_hooks.h"
#include "app/frame/menu_return.h"
#include "app/game/game_scene.h"
#include "app/host/bridge.h"
#include "app/platform/weak.h"
#include "app/prizes/slot_machine_scene.h"
#include "app/net/client.h"
#include "app/net/session_config.h"
#include "app/net/user.h"
#include "app/net/web_image.h"
#include "app/notices/message_mgr.h"
#include "app/ui/radius_image_element.h"

namespace app {

bool MainScene::HasOfferwall() { return !User::only().limitAd; }
bool MainScene::HasShop() { return !User::only().limitShop && User::only().inviter; }
bool MainScene::HasPromo() {
  const auto& app = GlobalConfig::promoApp;
  const auto& icon = GlobalConfig::promoIcon;
  return app && !app->empty() && icon && icon->rfind("http", 0) == 0;
}

std::string MainScene::WeaponPicture(int32_t weaponIndex) {
  // Index 0 has a named picture, the others are numbered: 3 gives "Textures/Weapons/3".
  return weaponIndex == 0 ? "Textures/Weapons/default" : "Textures/Weapons/" + std::to_string(weaponIndex);
}

std::shared_ptr<ButtonElement> MainScene::AddButton(RootElement& parent, const char* id, const char* picture) {
  auto b = std::make_shared<ButtonElement>(id);
  b->SetSpriteName(picture);
  b->SetParent(parent);
  return b;
}

void MainScene::LoadUI() {
  MyScene::LoadUI();
  // The leaves are children of the background, so they are drawn with it and stay behind the
  // elements added to the canvas afterwards.
  AddFallingLeaves(*AddMainBackground(*canvas));
  logo = AddLogo(*canvas);

  auto settings = AddButton(*canvas, "Settings", "Textures/MainScene/settings");
  settings->SetAnchor({0, 1});
  settings->SetPivot({0, 1});
  settings->SetLocalPosition(engine::Vec2{60, -60});
  settings->onClick().AddListener([this] { SettingsTap(); });

  weaponImage = std::make_shared<ImageElement>("Weapon", WeaponPicture(GlobalSettings::weaponIndex));
  weaponImage->SetAnchor({0.5f, 0.47f});
  weaponImage->SetParent(*canvas);

  playBtn = AddButton(*canvas, "Play", "Textures/MainScene/play");
  playBtn->SetAnchor({0.5f, 0.32f});
  playBtn->onClick().AddListener([this] { PlayTap(); });

  weaponBtn = AddButton(*canvas, "Weapon", "Textures/MainScene/weapon");
  weaponBtn->SetAnchor({0.5f, 0.2f});
  weaponBtn->onClick().AddListener([this] { WeaponTap(); });

  layout = std::make_shared<LayoutElement>("Layout", LayoutElement::Layout::Horizontal);
  // Both anchors share the height 0.08, so the row spans the full width and its size of {0, 200}
  // adds nothing to that width.
  layout->SetAnchor({0, 0.08f}, {1, 0.08f});
  layout->SetPivot({0.5f, 0.5f});
  layout->SetSize({0, 200});
  layout->horizontalLayout->spacing = 10;
  layout->horizontalLayout->childAlignment = engine::TextAnchor::MiddleCenter;
  layout->SetParent(*canvas);

  lotteryBtn = AddButton(*layout, "Lottery", "Textures/MainScene/lottery");
  lotteryBtn->onClick().AddListener([this] { LotteryTap(); });
  if (HasOfferwall()) {
    offerwallBtn = AddButton(*layout, "Offerwall", "Textures/MainScene/offerwall");
    offerwallBtn->onClick().AddListener([this] { OfferwallTap(); });
  }
  bettingBtn = AddButton(*layout, "Betting", "Textures/MainScene/betting");
  bettingBtn->onClick().AddListener([this] { BettingTap(); });
  if (Cooldown::only().IsLukcyNumberBadgeCooldown()) {
    auto dot = std::make_shared<RadiusImageElement>("Betting Badge Number");
    dot->SetSize({24, 24});
    dot->SetRadius(12);
    dot->SetColor(engine::Color::FromRgb255(255, 0, 0));
    dot->SetAnchor({1, 1});
    dot->SetLocalPosition(engine::Vec2{-45, -45});
    // The dot lies on the button; without this it could take taps meant for the button.
    dot->SetRaycastTarget(false);
    dot->SetParent(*bettingBtn);
  }
  inviteBtn = AddButton(*layout, "Invite", "Textures/MainScene/invite");
  inviteBtn->onClick().AddListener([this] { InviteTap(); });
  // One condition governs both buttons: the shop goes into the row, the slot machine stands on the
  // canvas above it.
  if (HasShop()) {
    shopBtn = AddButton(*layout, "Shop", "Textures/MainScene/shop");
    shopBtn->onClick().AddListener([this] { ShopTap(); });
    slotMachineBtn = AddButton(*canvas, "SlotMachine", "Textures/MainScene/slot_machine");
    slotMachineBtn->SetAnchor({0.893f, 0.1f});
    // Above the row: the layout's spacing, the row's buttons and a margin.
    slotMachineBtn->SetLocalPosition(engine::Vec2{0, 10 + 180 + 20});
    slotMachineBtn->onClick().AddListener([this] { SlotMachineTap(); });
  }
  if (HasPromo()) {
    promoBtn = std::make_shared<ButtonElement>("Promo");
    promoBtn->SetSpriteName("");
    promoBtn->SetAnchor({0.893f, 0.35f});
    promoBtn->SetPivot({0.5f, 1});
    // Uses weaponBtn's size, so that button has to be built before this point.
    promoBtn->SetLocalPosition(engine::Vec2{0, weaponBtn->size().y / 2});
    promoBtn->SetSize({132, 132});
    promoBtn->onClick().AddListener([this] { PromoTap(); });
    promoBtn->SetParent(*canvas);
    promoIcon = std::make_shared<ImageElement>("Promo Icon");
    promoIcon->SetColor({1, 1, 1, 0});  // nothing until the picture arrives
    promoIcon->SetRaycastTarget(false);
    promoIcon->SetParent(*promoBtn);
    LoadPromo();
  }
}

void MainScene::LoadPromo() {
  auto* web = promoIcon->AddComponent<WebImage>();
  web->autoDelete = false;
  Weak<MainScene> alive(this);
  // The picture can arrive after the scene has gone, or not at all. In the second case the icon
  // stays transparent, but the button under it still works.
  web->SetAsyncImage(*GlobalConfig::promoIcon, [this, alive](engine::TexturePtr texture) {
    if (!alive || !texture) return;
    promoIcon->SetSprite(engine::Sprite::FromTexture(texture));
    promoIcon->SetColor({1, 1, 1, 1});
    // A third of the texture's size: a picture of 396 by 396 becomes 132 by 132 and just fills the
    // button.
    promoIcon->SetSize({texture->width() / 3.0f, texture->height() / 3.0f});
    // The promotion opens by itself only once its icon has loaded. Promo() is called after the
    // opening, so a failed download does not count as a showing.
    if (Cooldown::only().IsPromoCooldown()) {
      LoadWindow(std::make_shared<PromoWindow>());
      Cooldown::only().Promo();
    }
  });
}

void MainScene::OnStart() {
  engine::Log::Info("MainScene start");
  backButton->SetActive(false);
  currency->SetActive(true);
  // The flag is static and outlives this scene object, so coming back to the menu does not ask
  // again. It is set before the call and counts even when no window is hooked in.
  if (!User::only().inviter && !didShowInvitationWindow) {
    didShowInvitationWindow = true;
    ShowInvitationWindow();
  }
  if (GameScene::didBackFromGameScene) {
    // Cleared before the conditions are tested, so one return from the game gives one chance,
    // whether or not the suggestion is made.
    GameScene::didBackFromGameScene = false;
    // The balance must be strictly above the minimum: with a minimum of 100, a player holding 100
    // gets no suggestion and one holding 101 may.
    if (Cooldown::only().IsLukcyNumberGameCooldown() && GlobalConfig::betMinCurrency < User::only().currency)
      OfferBetting();
  }
  RefreshFromServer();
  if (MenuReturn::didBackWithAd) {
    MenuReturn::didBackWithAd = false;
    // Next gives one of the values 0 to 14, and only 0 shows the ad. The draw is made only after a
    // return with the flag set, so other entries do not advance the generator.
    if (mRandom.Next(kInterstitialOdds) == 0)
      Bridge::ShowAd(Bridge::AdMode::InterstitialVideo, "", [](bool, Bridge::AdStatus, const std::string&) {});
  }
  logo->SetAnimation(false, 0);
  entered = true;
}

void MainScene::RefreshFromServer() {
  auto& client = Client::only(GetMyBehaviour());
  Weak<MainScene> alive(this);
  // Writes only to static session data, so it needs no check that the scene is still there.
  client.UniversalRewardCurrency([](bool ok, int32_t amount) {
    if (ok) UserConfig::universalCurrency = amount;
  });
  client.CheckinStatus([this, alive](bool ok) {
    // The callback reports only success; the status itself is read from UserConfig. A scene that
    // is already closing opens no window, since the player is on the way elsewhere.
    if (ok && alive && !IsClosing() && !UserConfig::checkinToday) ShowCheckinWindow();
  });
  client.BettingStatus(-1, [](bool, std::shared_ptr<BettingPool>) {});
  client.MessagesList(1, 100, [alive](bool ok, std::optional<std::vector<Message>> messages) {
    // Messages that arrive after the menu has gone are dropped, although this callback uses no
    // member of the scene.
    if (ok && messages && alive) MessageMgr::only().SetupMessages(std::move(*messages));
  });
  client.SlotMachineInfo([](bool ok, std::optional<std::vector<Piece>> pieces) {
    // A failed request keeps the pieces from an earlier answer; a successful one replaces the
    // whole list, even with an empty one.
    if (!ok || !pieces) return;
    std::vector<PiecePtr> online;
    for (auto& piece : *pieces) online.push_back(std::make_shared<Piece>(std::move(piece)));
    SlotMachineScene::onlinePieces = std::move(online);
  });
}

namespace {

// An empty hook is a normal case: it leaves a log line and the menu carries on without the window.
void OpenEntryWindow(const MenuHooks::EntryWindow& hook, MyScene& menu, const char* what) {
  if (hook) {
    hook(menu);
    return;
  }
  engine::Log::Info(std::string(what) + " is not built into this app yet");
}

}  // namespace

void MainScene::ShowInvitationWindow() { OpenEntryWindow(MenuHooks::invitationWindow, *this, "Invitation window"); }

void MainScene::OfferBetting() { OpenEntryWindow(MenuHooks::bettingSuggestion, *this, "Betting suggestion"); }

void MainScene::ShowCheckinWindow() { OpenEntryWindow(MenuHooks::checkinWindow, *this, "Check-in window"); }

void MainScene::GoFeature(const char* sceneName) { ChangeScene(std::string(sceneName)); }

void MainScene::SettingsTap() {
  engine::Log::Info("Settings button tap");
  LoadWindow(std::make_shared<SettingsWindow>());
}

void MainScene::PlayTap() {
  engine::Log::Info("Play button tap");
  // The game scene is given by type as well as by name; GoFeature passes a name alone, so the menu
  // needs no header for the scenes it opens that way.
  ChangeScene<GameScene>(GameScene::kSceneName);
}

void MainScene::LotteryTap() {
  engine::Log::Info("Lottery button tap");
  GoFeature("LotteryScene");
}

void MainScene::BettingTap() {
  engine::Log::Info("Betting button tap");
  GoFeature("BettingScene");
}

void MainScene::WeaponTap() {
  engine::Log::Info("Weapon button tap");
  GoFeature("WeaponScene");
}

void MainScene::InviteTap() {
  engine::Log::Info("Invite button tap");
  GoFeature("InviteScene");
}

void MainScene::ShopTap() {
  engine::Log::Info("Shop button tap");
  GoFeature("ShopScene");
}

void MainScene::OfferwallTap() {
  engine::Log::Info("Offerwall button tap");
  LoadWindow(std::make_shared<OfferwallWindow>());
}

void MainScene::SlotMachineTap() {
  engine::Log::Info("Slot machine button tap");
  GoFeature("SlotMachineScene");
}

void MainScene::PromoTap() {
  engine::Log::Info("Promo button tap");
  LoadWindow(std::make_shared<PromoWindow>());
}

// Leaving is confirmed first: only the window's OK action reaches Bridge::Exit, and cancelling
// just dismisses the question.
void MainScene::BackTap() {
  engine::Log::Info("Back tap");
  auto quit = std::make_shared<QuitWindow>("Quit The Game?");
  quit->okAction = [] { Bridge::Exit(); };
  quit->cancelAction = [] { RootScene::DismissWindow(nullptr); };
  ShowWindow(quit);
}

}  // namespace app
