#include "engine/core/resources.h"

#include <cstdlib>

namespace engine {
namespace {
std::filesystem::path& Override() {
  static std::filesystem::path p;
  return p;
}

// An installed program keeps its assets at a fixed place relative to its own folder
// (bin/../share/woodspin/assets), wherever the prefix is; a program in a build folder has none.
const std::filesystem::path& InstalledRoot() {
  static const std::filesystem::path root = [] {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return std::filesystem::path();
    std::filesystem::path dir = (exe.parent_path() / WOODSPIN_ASSET_DIR_FROM_BIN).lexically_normal();
    return std::filesystem::is_directory(dir, ec) ? dir : std::filesystem::path();
  }();
  return root;
}
}  // namespace

std::filesystem::path Resources::Root() {
  if (!Override().empty()) return Override();
  if (const char* env = std::getenv("WOODSPIN_ASSETS"); env && *env) return env;
  if (!InstalledRoot().empty()) return InstalledRoot();
  return WOODSPIN_DEFAULT_ASSET_DIR;
}

void Resources::SetRoot(const std::filesystem::path& root) { Override() = root; }

std::optional<std::filesystem::path> Resources::Find(const std::string& path,
                                                     std::initializer_list<const char*> extensions) {
  if (path.empty() || path.find("..") != std::string::npos || path.front() == '/') return std::nullopt;
  std::filesystem::path base = Root() / path;
  std::error_code ec;
  for (const char* ext : extensions) {
    std::filesystem::path p = base;
    p += ext;
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return std::nullopt;
}

}  // namespace engine
