/*
 * Answers with the overriding name if one is set, and otherwise takes the first environment
 * variable that names a real locale and looks up its leading letters in a table.
 */
#include "engine/core/system_language.h"

#include <cctype>
#include <cstdlib>
#include <map>

namespace engine {
namespace {
std::optional<std::string>& Fixed() {
  static std::optional<std::string> name;
  return name;
}
}  // namespace

void SystemLanguage::Override(std::optional<std::string> name) { Fixed() = std::move(name); }

std::string SystemLanguage::FromCode(const std::string& locale) {
  static const std::map<std::string, std::string> names = {
      {"ar", "Arabic"},   {"zh", "Chinese"},    {"nl", "Dutch"},      {"en", "English"},    {"fr", "French"},
      {"de", "German"},   {"hi", "Hindi"},      {"id", "Indonesian"}, {"in", "Indonesian"}, {"it", "Italian"},
      {"ja", "Japanese"}, {"ko", "Korean"},     {"ms", "Malay"},      {"pl", "Polish"},     {"pt", "Portuguese"},
      {"ru", "Russian"},  {"es", "Spanish"},    {"th", "Thai"},       {"tr", "Turkish"},    {"vi", "Vietnamese"}};
  std::string code;
  // Stops at the first character that is not a letter: "pt_BR.UTF-8" gives "pt". An empty or
  // unlisted code falls through to "Unknown".
  for (char c : locale) {
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  auto it = names.find(code);
  return it == names.end() ? "Unknown" : it->second;
}

std::string SystemLanguage::Name() {
  if (Fixed()) return *Fixed();
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (!v || !*v) continue;
    std::string value = v;
    // These locales name no language, so the next variable gets its turn.
    if (value == "C" || value == "POSIX" || value.rfind("C.", 0) == 0) continue;
    // The first usable variable decides, even when its code is not in the table.
    return FromCode(value);
  }
  return "Unknown";
}

}  // namespace engine
