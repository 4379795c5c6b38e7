#pragma once
// Settings of the providers service: where it listens, where the game server is, and the
// private keys of the ad network and of each sign-in provider. The development file's keys
// are development values; a deployment makes its own ("woodspin-providers keygen") and gives
// the game server the public halves.

#include "common/signing_key.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace providers {

struct SignInSettings {
  std::string issuer;
  std::string audience;
  int tokenSeconds = 3600;
  common::SigningKey key;
};

struct Settings {
  std::string listen = "127.0.0.1";
  int port = 8650;
  std::string gameServer = "http://127.0.0.1:8640/";  // where view notices go
  std::string adNetworkName = "desktop";
  std::optional<common::SigningKey> adNetworkKey;
  std::map<std::string, SignInSettings> signIn;  // "google", "facebook", "apple"
};

// Reads settings from JSON text; throws std::runtime_error naming the bad member.
Settings ParseSettings(std::string_view jsonText);
Settings LoadSettingsFile(const std::string& path);
Settings DevelopmentSettings();
std::string_view DevelopmentSettingsJson();

}  // namespace providers
