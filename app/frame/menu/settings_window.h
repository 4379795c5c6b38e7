#pragma once
// The player's own card (avatar, name, invitation code with copy, version) and the sound,
// feedback and rating buttons.
#include <memory>

#include "app/frame/my_window_element.h"

namespace app {

class SettingsWindow : public MyWindowElement {
 public:
  static constexpr const char* kId = "SettingsWindow";
  SettingsWindow();

  std::shared_ptr<RadiusImageElement> avatar;
  std::shared_ptr<TextElement> nameText;
  std::shared_ptr<TextElement> code;
  std::shared_ptr<TextElement> version;
  std::shared_ptr<ButtonElement> copy;
  std::shared_ptr<ButtonElement> mute;
  std::shared_ptr<ButtonElement> feedback;
  std::shared_ptr<ButtonElement> rate;

  void CopyTap();
  void MuteTap();
  void FeedbackTap();
  void RateTap();

  static const char* MutePicture(bool muted);
};

}  // namespace app
