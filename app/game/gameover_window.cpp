/*
 * Builds the game-over column once in the constructor, top to bottom in the order of the SetParent
 * calls, and afterwards only reacts to taps. The mask's countdown brings up the refusal button. A
 * rewarded video leads to continueCallback; refusal or the back button leads to overCallback.
 * mLockButtons, held while a video is running, blocks both ways out.
 */
#include "app/game/gameover_window.h"

#include "app/game/level_end.h"
#include "app/host/bridge.h"
#include "app/net/player.h"
#include "app/net/user.h"
#include "app/platform/weak.h"
#include "app/ui/image_element.h"

namespace app {
namespace {
constexpr engine::Color kThanksColor = engine::Color::FromRgb255(175, 214, 229);
}

GameoverWindow::GameoverWindow() : WindowElement("GameoverWindow") {
  auto layout = levelend::BuildFrame(*this);
  levelend::Line("Level", "Level " + std::to_string(Player::only().level), 100, 72, {1, 1, 1, 1})->SetParent(*layout);
  levelend::Line("Count", std::to_string(Player::only().castCount), 220, 180, levelend::kRed)->SetParent(*layout);
  levelend::Line("Continue Title", "CONTINUE?", 100, 84, levelend::kRed)->SetParent(*layout);
  levelend::Margin({0, 110})->SetParent(*layout);

  auto target = std::make_shared<ImageElement>("Target", "Textures/game_target");
  target->SetParent(*layout);
  // The mask on the target uncovers its grey child from the top edge down: the countdown.
  auto gray = std::make_shared<ImageElement>("Gray Target", "Textures/game_target_gray");
  gray->SetAnchor({0.5f, 0.5f});
  gray->SetParent(*target);
  mask = target->AddComponent<TargetMaskBehaviour>();
  // thanks is created further down, which is in time: the mask calls this from its own frame
  // update, after the constructor has finished.
  mask->endCallback = [this] {
    thanks->SetEnabled(true);
    thanks->textElement()->SetColor(kThanksColor);
  };

  levelend::Margin({0, 140})->SetParent(*layout);

  if (!User::only().limitAd) {
    continueButton = std::make_shared<ButtonElement>("Continue Button");
    continueButton->SetSpriteName("Textures/gameover_continue");
    continueButton->onClick().AddListener([this] { ContinueTap(); });
    continueButton->SetParent(*layout);
  }

  thanks = std::make_shared<ButtonElement>("Thanks");
  thanks->SetSpriteName("");
  thanks->SetSize({1125, 132});
  thanks->textElement()->SetFontSize(84);
  thanks->textElement()->SetFontStyle(engine::FontStyle::Bold);
  thanks->textElement()->SetText("NO THANKS");
  // Alpha 0 hides the text and the next line disables the button; the mask's callback undoes both.
  thanks->textElement()->SetColor({kThanksColor.r, kThanksColor.g, kThanksColor.b, 0});
  thanks->SetEnabled(false);
  thanks->onClick().AddListener([this] { ThanksTap(); });
  thanks->SetParent(*layout);
}

void GameoverWindow::ContinueTap() {
  if (mLockButtons) return;
  engine::Log::Info("Continue button tap");
  mLockButtons = true;
  Weak<GameoverWindow> weak(this);
  // The window may be gone when the video ends, so the weak handle is tested before any member is
  // touched. A failed video only shows a toast and leaves the window open for another try.
  Bridge::ShowAd(Bridge::AdMode::RewardVideo, "", [this, weak](bool success, Bridge::AdStatus, const std::string&) {
    if (!weak) return;
    mLockButtons = false;  // first: the continuation pops this window
    if (success) {
      if (continueCallback) continueCallback();
    } else {
      levelend::NoAdToast();
    }
  });
}

// BackTap comes through here too, so the lock also keeps the back button from ending the run
// during a video.
void GameoverWindow::ThanksTap() {
  if (mLockButtons) return;
  engine::Log::Info("Thanks button tap");
  if (overCallback) overCallback();
}

void GameoverWindow::BackTap() { ThanksTap(); }

}  // namespace app
