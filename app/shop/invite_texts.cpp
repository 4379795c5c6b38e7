/*
 * Works out the invitation rewards and fills the share texts from the global configuration and the
 * player's code. The texts are built anew on each call, so they follow the configuration and user
 * of that moment. SetUpCodeField styles the entry field, and WireCodeField ties a submit button to
 * its text.
 */
#include "app/shop/invite_texts.h"

#include "app/net/session_config.h"
#include "app/net/user.h"
#include "app/platform/weak.h"
#include "app/ui/default.h"

namespace app::invite {

// A personal figure of zero or less counts as not given, so a 0 shown can only be the global one.
int32_t InviterReward() { return UserConfig::inviteReward >= 1 ? UserConfig::inviteReward : GlobalConfig::inviteReward; }

int32_t CodeReward() { return UserConfig::codeReward > 0 ? UserConfig::codeReward : GlobalConfig::codeReward; }

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
  // An empty pattern matches at every position, so the loop below would never end.
  if (what.empty()) return text;
  // The search resumes behind the inserted text, so a replacement that contains the pattern is not
  // expanded again: "a" to "aa" turns "aba" into "aabaa".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

std::string ShareText() {
  std::string text = GlobalConfig::shareText.value_or("");
  text = ReplaceAll(std::move(text), "{CODE_REWARD}", std::to_string(CodeReward()));
  return ReplaceAll(std::move(text), "{INVITATION_CODE}", User::only().invitationCode());
}

std::string ShareLink() {
  return ReplaceAll(GlobalConfig::shareLink.value_or(""), "{INVITATION_CODE}", User::only().invitationCode());
}

void SetUpCodeField(InputFieldElement& input, const std::string& sprite) {
  input.SetSpriteName(sprite);
  input.SetAlignment(engine::TextAnchor::MiddleCenter);
  input.SetInnerEdgeInsets(0, 3.0f * ElementDefault::scale, 0, 0);
  input.SetFontSize(48);
  input.SetFontStyle(engine::FontStyle::Bold);
  input.SetTextColor(Default::mainTextColor);
  input.SetPlaceholderColor(Default::mainPlaceholderColor);
  input.SetPlaceholder("Enter the invitation code");
  input.SetContentType(engine::InputField::ContentType::IntegerNumber);
  input.SetLineType(engine::InputField::LineType::SingleLine);
}

void WireCodeField(InputFieldElement& input, ButtonElement& submit) {
  Weak<ButtonElement> button(&submit);
  // Runs on changes only, so the caller sets the button's state for the still untouched field. The
  // button is held weakly: a change after it has gone is just logged.
  input.onValueChanged().AddListener([button](const std::string& text) {
    engine::Log::Info("text length " + std::to_string(text.size()));
    if (auto* b = button.get()) b->SetInteractable(!text.empty());
  });
  input.onEndEdit().AddListener(
      [](const std::string& text) { engine::Log::Info("text end edit " + std::to_string(text.size())); });
}

}  // namespace app::invite
