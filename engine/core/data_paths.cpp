/*
 * Resolves the data folder and reads and writes whole files. DataDir works the path out again on
 * each call, so a SetDataDir counts from the next call on. Both file functions answer false on
 * failure; the writer also logs it.
 */
#include "engine/core/data_paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace engine {
namespace {
std::filesystem::path& Override() {
  static std::filesystem::path p;
  return p;
}
}  // namespace

std::filesystem::path DataPaths::DataDir() {
  std::filesystem::path dir = Override();
  if (dir.empty()) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // An empty variable counts as unset; joining to it would give a path relative to the working
    // directory.
    if (xdg && *xdg) dir = std::filesystem::path(xdg) / "woodspin";
    else if (home && *home) dir = std::filesystem::path(home) / ".local/share/woodspin";
    else dir = std::filesystem::temp_directory_path() / "woodspin";
  }
  std::error_code ec;
  // With ec no exception is thrown: the path is returned even if the folder could not be made, and
  // opening a file there then fails.
  std::filesystem::create_directories(dir, ec);
  return dir;
}

void DataPaths::SetDataDir(const std::filesystem::path& dir) { Override() = dir; }

bool WriteFileAtomically(const std::filesystem::path& path, const std::string& bytes) {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  // The process id keeps two processes from writing into the same temporary file. It stays in the
  // target's folder because rename cannot cross file systems.
  std::string tmp = path.string() + ".tmp" + std::to_string(getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    Log::Error("Cannot write " + path.string());
    return false;
  }
  size_t done = 0;
  // write may take less than asked: if 4096 of 10000 bytes go out, the next round asks for the
  // remaining 5904.
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      ::close(fd);
      ::unlink(tmp.c_str());
      Log::Error("Cannot write " + path.string());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // The bytes must be on disk before the rename, or a crash could leave the new name on incomplete
  // contents.
  bool ok = ::fsync(fd) == 0;
  // close stands on the left of && so that the descriptor is released even when fsync failed.
  ok = (::close(fd) == 0) && ok;
  if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    Log::Error("Cannot write " + path.string());
    return false;
  }
  return true;
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

}  // namespace engine
