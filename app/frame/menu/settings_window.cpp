/*
 * Fills the standard framed window from User and GlobalSettings in the constructor, then turns
 * taps into calls on other parts. The name, code and version texts are set once there. Two things
 * change later: the avatar, when its download answers, and the mute button's picture, after a tap.
 * Feedback and rating open their own windows through RootScene, and copying goes through Bridge
 * and ends in a toast.
 */
#include "app/frame/menu/settings_window.h"

#include "app/frame/global_settings.h"
#include "app/frame/menu/feedback_window.h"
#include "app/frame/menu/rate_window.h"
#include "app/frame/root_scene.h"
#include "app/frame/toast.h"
#include "app/host/bridge.h"
#include "app/net/user.h"
#include "app/net/web_image.h"
#include "app/ui/default.h"
#include "app/ui/layout_element.h"

namespace app {
namespace {

constexpr engine::Vec2 kAvatarSize{192, 192};

// A row on the label picture: a white caption on its left, a value on its right.
std::shared_ptr<TextElement> LabelRow(RootElement& window, const char* id, float anchorY, const char* captionId,
                                      const char* caption, const char* valueId, const std::string& value) {
  // The row hangs on the window under the given id, which is how the constructor finds it again to
  // add the copy button; the caller gets back only the value text.
  auto label = std::make_shared<ImageElement>(id, "Textures/settings_label");
  label->SetAnchor({0.5f, anchorY});
  label->SetParent(window);

  auto captionText = std::make_shared<TextElement>(captionId);
  captionText->SetAnchor({0.19514388f, 0.5f});
  captionText->SetSize({220, 88});
  captionText->SetAlignment(engine::TextAnchor::MiddleCenter);
  captionText->SetFontSize(48);
  captionText->SetFontStyle(engine::FontStyle::Bold);
  captionText->SetText(caption);
  captionText->SetParent(*label);

  auto valueText = std::make_shared<TextElement>(valueId);
  valueText->SetAnchor({0.60971224f, 0.5f});
  valueText->SetSize({400, 88});
  valueText->SetAlignment(engine::TextAnchor::MiddleCenter);
  valueText->SetFontSize(72);
  valueText->SetFontStyle(engine::FontStyle::Bold);
  valueText->SetColor(Default::mainTextColor);
  // "Release 1.0.0" and long codes shrink to stay on one line.
  valueText->SetBestFit(true);
  valueText->SetMinFontSize(36);
  valueText->SetMaxFontSize(72);
  valueText->SetText(value);
  valueText->SetParent(*label);
  return valueText;
}

// Sets no position: the parent is expected to be a layout that places its children.
std::shared_ptr<ButtonElement> RoundButton(RootElement& parent, const char* id, const char* picture) {
  auto b = std::make_shared<ButtonElement>(id);
  b->SetSpriteName(picture);
  b->SetParent(parent);
  return b;
}

}  // namespace

// Shared by the constructor and MuteTap, so the first picture and the one after a tap follow the
// same rule.
const char* SettingsWindow::MutePicture(bool muted) {
  return muted ? "Textures/settings_music_off" : "Textures/settings_music_on";
}

SettingsWindow::SettingsWindow() : MyWindowElement(kId, "Settings") {
  bulletin->SetSize({1005, 1155});
  const User& user = User::only();

  avatar = std::make_shared<RadiusImageElement>("Avatar");
  avatar->SetAnchor({0.18507f, 0.73636f});
  avatar->SetSize(kAvatarSize);
  // Half of the 192 side, which rounds the square into a circle.
  avatar->SetRadius(96);
  avatar->SetColor(engine::Color::FromRgb255(41, 58, 68));
  avatar->SetParent(*bulletin);
  // Without an avatar address the plain dark circle stays.
  if (user.avatar && !user.avatar->empty()) {
    auto* web = avatar->AddComponent<WebImage>();
    // The download may answer after the window is gone. A weak pointer neither keeps the avatar
    // alive nor leaves the callback with a dangling one.
    std::weak_ptr<RootElement> weak = avatar;
    web->SetAsyncImage(*user.avatar, [weak](engine::TexturePtr texture) {
      auto image = std::static_pointer_cast<RadiusImageElement>(weak.lock());
      // A failed download arrives as a null texture and leaves the dark circle as it was.
      if (!image || !texture) return;
      image->SetSprite(engine::Sprite::FromTexture(texture));
      // The colour tints the picture, so the dark placeholder colour has to give way to white.
      image->SetColor({1, 1, 1, 1});
      image->SetSize(kAvatarSize);
    });
  }

  nameText = std::make_shared<TextElement>("Name");
  // The anchors stretch the text between two fractions of the panel's width: on 1005 that is from
  // 336 to 915, so the name gets 579. The width of 0 set below adds nothing to that span.
  nameText->SetAnchor({0.33432835f, 0.73636f}, {0.9104478f, 0.73636f});
  nameText->SetPivot({0, 0.5f});
  nameText->SetSize({0, 192});
  nameText->SetAlignment(engine::TextAnchor::MiddleLeft);
  nameText->SetFontSize(96);
  nameText->SetFontStyle(engine::FontStyle::Bold);
  nameText->SetColor(Default::mainTextColor);
  // Long names shrink to fit the card rather than run off it.
  nameText->SetBestFit(true);
  nameText->SetMinFontSize(40);
  nameText->SetMaxFontSize(96);
  // A user without a name gets an empty text.
  nameText->SetText(user.name.value_or(""));
  nameText->SetParent(*bulletin);

  code = LabelRow(*bulletin, "Label1", 0.5181818f, "MyCode", "My Code", "Code", std::to_string(user.uid));
  copy = std::make_shared<ButtonElement>("Copy");
  copy->SetSpriteName("Textures/code_copy");
  copy->SetAnchor({1, 0.5f});
  copy->SetPivot({1, 0.5f});
  copy->SetLocalPosition(engine::Vec2{-59, 0});
  copy->onClick().AddListener([this] { CopyTap(); });
  // Label1 must already exist here, since the result is dereferenced at once; the LabelRow call
  // for the code makes it.
  copy->SetParent(*bulletin->GetElement("Label1"));

  version = LabelRow(*bulletin, "Label2", 0.37272727f, "MyVersion", "Version", "Version", "Release 1.0.0");

  auto row = std::make_shared<LayoutElement>("Layout", LayoutElement::Layout::Horizontal);
  // On the 1155 high panel these fractions run from 82.5 to 274.5, a band 192 high.
  row->SetAnchor({0, 0.07142857f}, {1, 0.23766235f});
  row->SetEdgeInsets(0, 0, 0, 0);
  row->horizontalLayout->spacing = 124;
  row->horizontalLayout->childAlignment = engine::TextAnchor::MiddleCenter;
  row->SetParent(*bulletin);
  mute = RoundButton(*row, "Mute", MutePicture(GlobalSettings::only().mute()));
  mute->onClick().AddListener([this] { MuteTap(); });
  feedback = RoundButton(*row, "Feedback", "Textures/settings_feedback");
  feedback->onClick().AddListener([this] { FeedbackTap(); });
  rate = RoundButton(*row, "Rate", "Textures/settings_rate");
  rate->onClick().AddListener([this] { RateTap(); });
}

void SettingsWindow::CopyTap() {
  engine::Log::Info("Copy button tap");
  // Takes the uid from User rather than from the text on screen, so the display format of the row
  // can change without changing what is copied.
  Bridge::CopyText(std::to_string(User::only().uid));
  Toast::ShowToast("Copied", 2);
}

void SettingsWindow::MuteTap() {
  engine::Log::Info("Mute button tap");
  auto& settings = GlobalSettings::only();
  // The setting flips first and the picture is then chosen from the value read back, so the button
  // shows what the setting really holds.
  settings.SetMute(!settings.mute());
  mute->SetSpriteName(MutePicture(settings.mute()));
}

void SettingsWindow::FeedbackTap() {
  engine::Log::Info("Feedback button tap");
  RootScene::ShowWindow(std::make_shared<FeedbackWindow>());
}

void SettingsWindow::RateTap() {
  engine::Log::Info("Rate button tap");
  RootScene::ShowWindow(std::make_shared<RateWindow>());
}

}  // namespace app
