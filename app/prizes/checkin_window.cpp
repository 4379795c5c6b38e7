/*
 * Shows the check-in days and sends the player's request to collect. Both buttons share
 * mLockButtons: a tap sets it, so further taps on either one are ignored while a video or request
 * is under way. The plain button goes straight to Collect, and the video button gets there through
 * a callback of ShowRewardVideo. When the answer arrives, the lock is lifted and the window
 * dismisses itself.
 */
#include "app/prizes/checkin_window.h"

#include "app/frame/reward_video.h"
#include "app/frame/root_scene.h"
#include "app/frame/toast.h"
#include "app/host/bridge.h"
#include "app/net/client.h"
#include "app/net/user.h"
#include "app/platform/weak.h"
#include "app/ui/image_element.h"
#include "app/ui/radius_image_element.h"
#include "app/ui/text_element.h"

namespace app {

CheckinWindow::CheckinWindow() : WindowElement("CheckinWindow") {
  layout = std::make_shared<LayoutElement>("Layout", LayoutElement::Layout::Vertical);
  layout->SetAnchor({0, 0}, {1, 1});
  layout->SetEdgeInsets(0, 0, 0, 0);
  layout->verticalLayout->spacing = 36;
  layout->verticalLayout->childAlignment = engine::TextAnchor::MiddleCenter;
  layout->SetParent(*content);

  bulletin = std::make_shared<RootElement>("Bulletin");
  bulletin->SetSize({1125, 821});
  bulletin->SetParent(*layout);
  // The panel the days stand on, under the header that overlaps its top edge.
  auto panel = std::make_shared<RadiusImageElement>("Panel");
  panel->SetAnchor({0, 0}, {1, 1});
  panel->SetEdgeInsets(45, 0, 45, 90);
  panel->SetRadius(48);
  panel->SetColor(engine::Color::FromRgb255(232, 242, 255));
  panel->SetRaycastTarget(true);
  panel->SetParent(*bulletin);
  auto header = std::make_shared<ImageElement>("Header", "Textures/CheckinWindow/header");
  header->SetAnchor({0.5f, 1});
  header->SetPivot({0.5f, 1});
  header->SetParent(*bulletin);
  auto title = std::make_shared<TextElement>("Title");
  title->SetAnchor({0.5f, 0.5f});
  title->SetFontSize(72);
  title->SetFontStyle(engine::FontStyle::Bold);
  title->SetAlignment(engine::TextAnchor::MiddleCenter);
  title->SetFitSize({TextElement::kFitToText, TextElement::kFitToText});
  title->SetText("Check In");
  title->SetParent(*header);
  title->SetActive(false);  // the header picture carries the words
  // The ranges exclude their end, so the upper row holds days 0 to 3 and the lower one 4 to 6.
  // Building the upper row first keeps the days vector in day order. The lower row spans 54 to 339
  // in height, which leaves 27 units below the upper row at 366.
  DaysRow("UpperLayout", 366, 0, 4);
  DaysRow("LowerLayout", 54, 4, CheckinElement::kDays);

  // For a player with limitAd set the button is never made, so code using adButton must allow for
  // null.
  if (!User::only().limitAd) {
    adButton = std::make_shared<ButtonElement>("AdButton");
    adButton->SetSpriteName("Textures/Buttons/button_ad_checkin_bg");
    adButton->textElement()->SetFontSize(84);
    adButton->textElement()->SetFontStyle(engine::FontStyle::Bold);
    adButton->textElement()->SetText("GET");
    auto multiple = std::make_shared<TextElement>("Multiple");
    multiple->SetAnchor({0.76f, 0.64f});
    multiple->SetFontSize(90);
    multiple->SetFontStyle(engine::FontStyle::Bold);
    multiple->SetAlignment(engine::TextAnchor::MiddleCenter);
    multiple->SetFitSize({TextElement::kFitToText, TextElement::kFitToText});
    multiple->SetText("x2");
    multiple->SetParent(*adButton);
    adButton->onClick().AddListener([this] { AdTap(); });
    adButton->SetParent(*layout);
  }

  collectButton = std::make_shared<ButtonElement>("Collect");
  collectButton->SetSpriteName("");
  collectButton->SetSize({500, 150});
  collectButton->textElement()->SetFontSize(72);
  collectButton->textElement()->SetFontStyle(engine::FontStyle::Bold);
  collectButton->textElement()->SetText("Collect");
  collectButton->onClick().AddListener([this] { CollectTap(); });
  collectButton->SetParent(*layout);
}

// Adds a row for days from up to, but not including, to, and appends each element to days. The
// bulletin must already exist, as the row is attached to it.
std::shared_ptr<LayoutElement> CheckinWindow::DaysRow(const char* id, float bottom, int32_t from, int32_t to) {
  auto row = std::make_shared<LayoutElement>(id, LayoutElement::Layout::Horizontal);
  row->SetAnchor({0, 0}, {1, 0});
  row->SetPivot({0.5f, 0});
  row->SetEdgeInsets(0, 0, 0, 0);
  row->SetSize({0, 285});
  row->SetLocalPosition(engine::Vec2{0, bottom});
  row->horizontalLayout->spacing = 30;
  row->horizontalLayout->childAlignment = engine::TextAnchor::MiddleCenter;
  row->SetParent(*bulletin);
  for (int32_t i = from; i < to; ++i) {
    auto day = std::make_shared<CheckinElement>(i);
    day->SetParent(*row);
    days.push_back(day);
  }
  return row;
}

void CheckinWindow::CollectTap() {
  if (mLockButtons) return;
  engine::Log::Info("Collect button tap");
  // Set before the request goes out, so a quick second tap can't send another one.
  mLockButtons = true;
  Collect(false);
}

void CheckinWindow::AdTap() {
  if (mLockButtons) return;
  engine::Log::Info("Ad button tap");
  mLockButtons = true;
  // The first callback only frees the buttons, so the player can try again or collect plainly. The
  // second ignores its string and sends the request marked as earned by a video.
  ShowRewardVideo(Weak<CheckinWindow>(this), [this] { mLockButtons = false; },
                  [this](const std::string&) { Collect(true); });
}

void CheckinWindow::Collect(bool isAd) {
  // The answer may come after the window is gone. The callback holds a weak handle and checks it
  // before touching any member through this.
  Weak<CheckinWindow> weak(this);
  // Both values of the answer are ignored, so a failed check-in closes the window just as a
  // successful one does.
  Client::only(RootScene::myBehaviour).Checkin(isAd, [this, weak](bool, int32_t) {
    if (!weak) return;
    mLockButtons = false;
    // This window, not whatever may have opened above it while the request ran.
    RootScene::DismissWindow(std::static_pointer_cast<WindowElement>(shared_from_this()));
  });
}

}  // namespace app
