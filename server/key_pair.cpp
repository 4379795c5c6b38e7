/*
 * Supplies the server's RSA private key from a PEM file in the data folder. LoadOrCreateKeyPair
 * prepares the folder, then tries the file, and generates and stores a new pair when the file does
 * not open. A file that opens but does not parse raises an error, so damaged content does not lead
 * to a new key.
 */
#include "server/key_pair.h"

#include "server/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace server {
namespace {

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Writes `text` to `path` atomically with mode 0600 (temp file, fsync, rename).
void WritePrivateFile(const std::string& path, const std::string& text) {
  std::string temp = path + ".tmp";
  ::unlink(temp.c_str());
  // O_EXCL fails if the name has reappeared since the unlink, so the key never goes into a file
  // another process put there.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) Fail("cannot create " + temp);
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      Fail("cannot write " + temp);
    }
    // write may take less than asked: with 5000 bytes left and 4096 written, the next round sends
    // the remaining 904.
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  // The data has to be on disk before the rename, or a crash could leave the final name on a
  // partial file.
  if (::fsync(fd) != 0) {
    ::close(fd);
    Fail("cannot sync " + temp);
  }
  ::close(fd);
  if (::rename(temp.c_str(), path.c_str()) != 0) Fail("cannot rename " + temp);
}

}  // namespace

void EnsurePrivateDirectory(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) throw std::runtime_error("cannot create data folder " + dir + ": " + ec.message());
  ::chmod(dir.c_str(), 0700);
}

common::RsaKey LoadOrCreateKeyPair(const std::string& dataDir) {
  EnsurePrivateDirectory(dataDir);
  const std::string path = dataDir + "/server_key.pem";
  std::ifstream in(path, std::ios::binary);
  if (in) {
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    std::optional<common::RsaKey> key = common::RsaKey::ReadPrivatePem(text.str(), &error);
    if (!key) throw std::runtime_error("cannot read the key pair in " + path + ": " + error);
    ::chmod(path.c_str(), 0600);  // tighten a file copied in with looser rights
    return *key;
  }
  std::string error;
  std::optional<common::RsaKey> key = common::RsaKey::Generate(2048, &error);
  if (!key) throw std::runtime_error("cannot make a key pair: " + error);
  WritePrivateFile(path, key->PrivatePem());
  LogLine("made a new RSA-2048 key pair in " + path);
  return *key;
}

}  // namespace server
