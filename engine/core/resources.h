#pragma once
// Resources are found by their path without extension ("Textures/main_bg") under the asset
// folder: $WOODSPIN_ASSETS, else an installed program's own (bin/../share/woodspin/assets),
// else the build's asset folder.
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>

namespace engine {

class Resources {
 public:
  static std::filesystem::path Root();
  static void SetRoot(const std::filesystem::path& root);  // empty: back to the default
  // The file for `path` with the first extension that exists (".png", ".json" ...).
  // Paths that climb out of the asset folder are refused.
  static std::optional<std::filesystem::path> Find(const std::string& path,
                                                   std::initializer_list<const char*> extensions);
};

}  // namespace engine
