#pragma once
// Where the app keeps its files: $XDG_DATA_HOME/woodspin (or ~/.local/share/woodspin).
// Tests point it at a temporary folder with SetDataDir.
#include <filesystem>

namespace engine {

class DataPaths {
 public:
  // The persistent data folder, created on first use.
  static std::filesystem::path DataDir();
  static void SetDataDir(const std::filesystem::path& dir);  // empty: back to the default
};

// Writes a whole file atomically: a temporary file beside it, fsync, rename. A crash leaves
// either the old file or the new one, never half of either. Returns false on failure.
bool WriteFileAtomically(const std::filesystem::path& path, const std::string& bytes);
// Reads a whole file; false if it cannot be read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& out);

}  // namespace engine
