#pragma once
// Reading a program's JSON settings: each member present is checked for its JSON type, and
// every error names the member's path. Each program puts its own prefix before the message
// (see ParseSettings in server/ and providers/).
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/json_text.h"

namespace common::settings {

struct SettingsError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] inline void Bad(const std::string& where, const std::string& what) {
  throw SettingsError(where + " " + what);
}

// Reads `name` of `object` into `out` when present (null counts as absent).
template <typename T>
void Read(const Json& object, const char* name, T& out, const std::string& where) {
  auto it = object.find(name);
  if (it == object.end() || it->is_null()) return;
  try {
    out = it->get<T>();
  } catch (const Json::exception&) {
    Bad(where + "." + name, "has the wrong type");
  }
}

// The object `name` of `object`, or an empty one when it is absent.
inline const Json& Section(const Json& object, const char* name, const std::string& where) {
  static const Json kEmpty = Json::object();
  auto it = object.find(name);
  if (it == object.end()) return kEmpty;
  if (!it->is_object()) Bad(where + "." + name, "is not an object");
  return *it;
}

// Parses `jsonText` as a settings object with `parse` (a function of the object giving S);
// any settings error comes out as a runtime_error with `prefix` before it.
template <typename S, typename Parse>
S ParseObject(const std::string& prefix, std::string_view jsonText, Parse parse) {
  try {
    std::optional<Json> parsed = ParseJson(jsonText);
    if (!parsed || !parsed->is_object()) throw SettingsError("not a JSON object");
    return parse(*parsed);
  } catch (const SettingsError& e) {
    throw std::runtime_error(prefix + e.what());
  }
}

// The whole text of the settings file at `path`.
inline std::string FileText(const std::string& prefix, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(prefix + "cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace common::settings
