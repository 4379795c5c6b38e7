#pragma once
// The simulated sign-in providers: a desktop has no Google, Facebook or Apple account, so the
// host keeps one private credential per provider and this service vouches for it with a
// signed identity token. The subject is derived from the credential, so it is stable for one
// person and tells the game server nothing of the credential itself.

#include "providers/settings.h"

#include <cstdint>
#include <optional>
#include <string>

namespace providers {

struct IssuedToken {
  std::string idToken;
  std::string subject;
};

// A token of `provider` for the holder of `credential`; nothing for an unknown provider or a
// credential that is too short or too long to be one the host made.
std::optional<IssuedToken> IssueToken(const Settings& settings, const std::string& provider,
                                      const std::string& credential, const std::string& name, std::int64_t now);

}  // namespace providers
