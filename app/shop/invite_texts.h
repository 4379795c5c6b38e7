#pragma once
// What the invitation screens show and share: the two rewards (the player's own figure when
// the server gave one, else the global one), the share text with its placeholders filled, and
// the code field's events, the same on the scene and the window.
#include <cstdint>
#include <string>

#include "app/ui/button_element.h"
#include "app/ui/input_field_element.h"

namespace app::invite {

// Paid to this player for each friend who enters the player's code.
int32_t InviterReward();
// Paid to a player who enters a friend's code.
int32_t CodeReward();

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with);
// GlobalConfig.shareText with "{CODE_REWARD}" and "{INVITATION_CODE}" filled in.
std::string ShareText();
// GlobalConfig.shareLink with "{INVITATION_CODE}" filled in.
std::string ShareLink();

// The code field of the scene and the window: integer digits on one line, centred, with the
// placeholder; `submit` is interactable exactly while the field holds text.
void SetUpCodeField(InputFieldElement& input, const std::string& sprite);
void WireCodeField(InputFieldElement& input, ButtonElement& submit);

}  // namespace app::invite
