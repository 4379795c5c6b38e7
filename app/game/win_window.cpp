/*
 * Builds the window's pictures, texts and buttons in the constructor, then lets one reward request
 * at a time decide when to move on. The double button runs an ad and then Client's Earn, the other
 * goes straight to EarnNoAd; both answers meet in RewardAnswered, and success leads to ThanksTap.
 * mLockButtons covers the time a request is pending, while mFinished stays set once the window
 * leaves. The taps and the back button share these flags, so a new way out must respect both.
 */
#include "app/game/win_window.h"

#include "app/frame/root_scene.h"
#include "app/game/level_end.h"
#include "app/host/bridge.h"
#include "app/net/client.h"
#include "app/net/player.h"
#include "app/net/session_config.h"
#include "app/net/user.h"
#include "app/platform/weak.h"
#include "app/ui/halo_element.h"
#include "app/ui/image_element.h"

namespace app {

WinWindow::WinWindow() : WindowElement("WinWindow") {
  layout = levelend::BuildFrame(*this);

  auto win = std::make_shared<ImageElement>("Win", "Textures/win");
  win->SetParent(*layout);
  // The level, knife count and reward become text here, so later changes to Player or UserConfig
  // don't show in an open window.
  levelend::Line("Level", "Level " + std::to_string(Player::only().level), 100, 72, levelend::kGold)
      ->SetParent(*layout);

  auto halo = std::make_shared<HaloElement>();
  halo->SetSize({330, 330});
  halo->SetParent(*layout);
  auto count = levelend::Line("Count", std::to_string(Player::only().castCount), 220, 180, levelend::kGold);
  count->SetAnchor({0.5f, 0.5f});
  count->SetParent(*halo);
  auto currencyLayout = std::make_shared<LayoutElement>("Currency Layout", LayoutElement::Layout::Horizontal);
  currencyLayout->SetAnchor({0, 0}, {1, 0});
  currencyLayout->SetEdgeInsets(0, 0, 0, 0);
  currencyLayout->SetLocalPosition(engine::Vec2{0, -90});
  currencyLayout->horizontalLayout->spacing = 6;
  currencyLayout->horizontalLayout->childAlignment = engine::TextAnchor::MiddleCenter;
  currencyLayout->SetVerticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
  currencyLayout->SetParent(*halo);
  auto gem = std::make_shared<ImageElement>("Currency", "Textures/currency_36");
  gem->SetSize({108, 108});  // the 36-unit picture at the toolkit's base unit, beside 96-point digits
  gem->SetParent(*currencyLayout);
  levelend::Margin({20, 0})->SetParent(*currencyLayout);
  auto reward = std::make_shared<TextElement>("Count");
  reward->SetAlignment(engine::TextAnchor::MiddleLeft);
  reward->SetFontSize(96);
  reward->SetFontStyle(engine::FontStyle::Bold);
  reward->SetText("x" + std::to_string(UserConfig::universalCurrency));
  reward->SetFitSize({TextElement::kFitToText, 120});
  reward->SetParent(*currencyLayout);

  levelend::Margin({0, 400})->SetParent(*layout);

  // With limitAd set, the plain reward is the one button built.
  if (!User::only().limitAd) {
    doubleButton = std::make_shared<ButtonElement>("Double Button");
    doubleButton->SetSpriteName("Textures/Buttons/button_ad_checkin_bg");
    doubleButton->textElement()->SetFontSize(84);
    doubleButton->textElement()->SetFontStyle(engine::FontStyle::Bold);
    doubleButton->textElement()->SetText("More");
    auto multiple = std::make_shared<TextElement>("Multiple");
    multiple->SetAnchor({0.76f, 0.64f});
    multiple->SetFontSize(90);
    multiple->SetFontStyle(engine::FontStyle::Bold);
    multiple->SetAlignment(engine::TextAnchor::MiddleCenter);
    multiple->SetText("x2");
    multiple->SetFitSize({TextElement::kFitToText, TextElement::kFitToText});
    multiple->SetParent(*doubleButton);
    doubleButton->onClick().AddListener([this] { EarnTap(); });
    doubleButton->SetParent(*layout);
  }

  getButton = std::make_shared<ButtonElement>("Get Button");
  getButton->SetSpriteName("Textures/Buttons/button_bg_big");
  getButton->textElement()->SetFontSize(84);
  getButton->textElement()->SetFontStyle(engine::FontStyle::Bold);
  getButton->textElement()->SetText("NEXT LEVEL");
  getButton->onClick().AddListener([this] { EarnNoAdTap(); });
  getButton->SetParent(*layout);
}

void WinWindow::EarnTap() {
  if (mLockButtons || mFinished) return;
  engine::Log::Info("Earn button tap");
  // The lock stays on from the ad through Earn, so a second tap can't start another request in
  // between.
  mLockButtons = true;
  // The answer may come after the window is gone, so the callbacks test weak before they touch
  // this.
  Weak<WinWindow> weak(this);
  Bridge::ShowAd(Bridge::AdMode::RewardVideo, "",
                 [this, weak](bool success, Bridge::AdStatus, const std::string& msg) {
                   if (!weak) return;
                   if (!success) {
                     levelend::NoAdToast();
                     mLockButtons = false;
                     return;
                   }
                   // A watched ad alone doesn't finish the window: its msg goes on to Earn, whose
                   // answer does.
                   Client::only(RootScene::myBehaviour).Earn("level_up", msg, [this, weak](bool ok) {
                     if (weak) RewardAnswered(ok);
                   });
                 });
}

void WinWindow::EarnNoAdTap() {
  if (mLockButtons || mFinished) return;
  engine::Log::Info("Earn button tap");
  mLockButtons = true;
  Weak<WinWindow> weak(this);
  Client::only(RootScene::myBehaviour).EarnNoAd([this, weak](bool ok) {
    if (weak) RewardAnswered(ok);
  });
}

// A failed answer unlocks and leaves the window open, so the player can retry or go back.
void WinWindow::RewardAnswered(bool success) {
  mLockButtons = false;  // first: ThanksTap may release this window
  if (success) ThanksTap();
}

void WinWindow::ThanksTap() {
  if (mFinished) return;
  // Set before nextCallback runs, so a call back into ThanksTap from there returns at once.
  mFinished = true;
  engine::Log::Info("Thanks button tap");
  // The strong reference keeps the window alive through nextCallback and the dismissal;
  // shared_from_this needs a window owned by a shared_ptr.
  auto self = std::static_pointer_cast<WindowElement>(shared_from_this());
  if (nextCallback) nextCallback();
  RootScene::DismissWindow(self);
}

void WinWindow::BackTap() {
  // A reward request in flight ends in ThanksTap itself; leaving now would move on twice.
  if (mLockButtons) return;
  ThanksTap();
}

}  // namespace app
