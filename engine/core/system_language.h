#pragma once
// The device's system language by its English name ("English", "Portuguese", "Indonesian",
// ...), read from the locale settings of the environment (LC_ALL, LC_MESSAGES, LANG);
// "Unknown" when none names a language. Tests override it.
#include <optional>
#include <string>

namespace engine {

class SystemLanguage {
 public:
  static std::string Name();
  // A fixed answer instead of the environment's (none: back to the environment).
  static void Override(std::optional<std::string> name);
  // The English name of an ISO 639-1 code ("pt" -> "Portuguese"); "Unknown" when not known.
  static std::string FromCode(const std::string& locale);
};

}  // namespace engine
