// Host settings: host.json in the config folder, with defaults and environment overrides.
#pragma once

#include <string>

namespace qvgame {

enum class AdOutcome { Success, Failure, NoAd };

struct Settings {
  bool debug = false;
  std::string profileName;  // empty: the OS account's name
  AdOutcome adOutcome = AdOutcome::Success;
  bool offline = false;
  std::string providersUrl;  // the providers service: ad network and sign-in providers
  std::string rateUrl;
  std::string storeUrl;
};

// The defaults of this build.
Settings DefaultSettings();

// $XDG_CONFIG_HOME/woodspin, else $HOME/.config/woodspin, else the account's home from the
// password database. Not created here.
std::string ConfigDir();

// Reads path (missing file: defaults) and applies WOODSPIN_HOST_* overrides. Problems are
// logged and leave the affected setting at its default.
Settings LoadSettings(const std::string& path);

// Creates dir (and missing parents) private to the owner. False, with errno set, on failure.
bool MakePrivateDir(const std::string& dir);

}  // namespace qvgame
