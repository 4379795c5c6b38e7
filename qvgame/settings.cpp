/*
 * Builds the host's Settings in three layers: the build's defaults, then host.json, then
 * environment variables, a later layer overwriting an earlier one. The file and the environment
 * both go through one table, kFields, which pairs a JSON key and a variable name with a function
 * that stores the value or refuses it. A refused value is logged and leaves what the earlier
 * layers set. Separate helpers find the config folder and create a folder on request.
 */
#include "qvgame/settings.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "qvgame/log.h"

namespace qvgame {
namespace {

// An empty variable counts as unset, so the environment cannot blank a text that host.json sets.
const char* Env(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

// Spellings are case-sensitive, so "True" is refused. *out is written only on a match, which lets
// a refused value leave the earlier one in place.
bool ParseBool(const std::string& text, bool* out) {
  if (text == "1" || text == "true" || text == "yes" || text == "on") {
    *out = true;
    return true;
  }
  if (text == "0" || text == "false" || text == "no" || text == "off") {
    *out = false;
    return true;
  }
  return false;
}

bool ParseOutcome(const std::string& text, AdOutcome* out) {
  if (text == "success") *out = AdOutcome::Success;
  else if (text == "failure") *out = AdOutcome::Failure;
  else if (text == "noad") *out = AdOutcome::NoAd;
  else return false;
  return true;
}

// One setting: its key in host.json, its environment override, and how to store it.
struct Field {
  const char* key;
  const char* env;
  bool (*apply)(Settings&, const nlohmann::json&);
};

// Takes strings as well as JSON booleans because environment values arrive as strings: "on" gives
// true, while the JSON number 1 is refused.
bool ApplyBool(bool& field, const nlohmann::json& value) {
  if (value.is_boolean()) {
    field = value.get<bool>();
    return true;
  }
  return value.is_string() && ParseBool(value.get<std::string>(), &field);
}

bool ApplyText(std::string& field, const nlohmann::json& value) {
  if (!value.is_string()) return false;
  field = value.get<std::string>();
  return true;
}

const Field kFields[] = {
    {"debug", "WOODSPIN_HOST_DEBUG",
     [](Settings& s, const nlohmann::json& v) { return ApplyBool(s.debug, v); }},
    {"profileName", "WOODSPIN_HOST_PROFILE_NAME",
     [](Settings& s, const nlohmann::json& v) { return ApplyText(s.profileName, v); }},
    {"adOutcome", "WOODSPIN_HOST_AD_OUTCOME",
     [](Settings& s, const nlohmann::json& v) {
       return v.is_string() && ParseOutcome(v.get<std::string>(), &s.adOutcome);
     }},
    {"offline", "WOODSPIN_HOST_OFFLINE",
     [](Settings& s, const nlohmann::json& v) { return ApplyBool(s.offline, v); }},
    {"providersUrl", "WOODSPIN_HOST_PROVIDERS_URL",
     [](Settings& s, const nlohmann::json& v) {
       return v.is_string() && v.get<std::string>().rfind("http://", 0) == 0 && ApplyText(s.providersUrl, v);
     }},
    {"rateUrl", "WOODSPIN_HOST_RATE_URL",
     [](Settings& s, const nlohmann::json& v) { return ApplyText(s.rateUrl, v); }},
    {"storeUrl", "WOODSPIN_HOST_STORE_URL",
     [](Settings& s, const nlohmann::json& v) { return ApplyText(s.storeUrl, v); }},
};

}  // namespace

Settings DefaultSettings() {
  Settings s;
#ifdef QVGAME_DEVELOPMENT_BUILD
  s.debug = true;
#endif
  s.providersUrl = "http://127.0.0.1:8650/";
  s.rateUrl = "https://woodspin.example/rate";
  s.storeUrl = "https://woodspin.example/";
  return s;
}

std::string ConfigDir() {
  // A relative XDG_CONFIG_HOME is passed over and the search goes on with HOME.
  if (const char* xdg = Env("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
    return std::string(xdg) + "/woodspin";
  }
  if (const char* home = Env("HOME")) return std::string(home) + "/.config/woodspin";
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
    return std::string(pw->pw_dir) + "/.config/woodspin";
  }
  return "/tmp/woodspin-" + std::to_string(getuid());
}

Settings LoadSettings(const std::string& path) {
  Settings s = DefaultSettings();
  std::ifstream in(path);
  if (in) {
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // and so ends in the same branch as a valid array or number.
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (!doc.is_object()) {
      LogError("Host settings " + path + " are not a JSON object; using the defaults");
    } else {
      for (const Field& f : kFields) {
        auto it = doc.find(f.key);
        if (it != doc.end() && !f.apply(s, *it)) {
          LogError(std::string("Host setting \"") + f.key + "\" in " + path +
                   " has a wrong value; using the default");
        }
      }
    }
  }
  for (const Field& f : kFields) {
    if (const char* value = Env(f.env)) {
      // Wrapping the text as a JSON string lets the file's apply functions serve here too. A
      // refused variable leaves the value from the file, if it gave one, not the default.
      if (!f.apply(s, nlohmann::json(value))) {
        LogError(std::string(f.env) + " has a wrong value; ignored");
      }
    }
  }
  return s;
}

// Works from the top down by recursion: for /a/b/c with only /a present, it makes /a/b first, then
// c. A slash at position 0 stops the recursion at the root.
bool MakePrivateDir(const std::string& dir) {
  struct stat st {};
  if (stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  const size_t slash = dir.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakePrivateDir(dir.substr(0, slash))) {
    return false;
  }
  // EEXIST counts as success because another process may create the folder between the stat above
  // and this call.
  return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace qvgame
