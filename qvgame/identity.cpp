/*
 * Keeps one random token per provider in a JSON file private to the user. IdentityToken makes the
 * folder, reads the file and either returns the stored token or adds a new one and rewrites the
 * whole file through WritePrivateFile. A file or entry that cannot be understood stops the call
 * with a reason, because replacing it would lose the identity it holds.
 */
#include "qvgame/identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "qvgame/device.h"
#include "qvgame/log.h"
#include "qvgame/settings.h"

namespace qvgame {
namespace {

// errno is read here, so this must run before a close or unlink that could change it.
std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

// Reads the whole file; *exists is false when there is none.
bool ReadPrivateFile(const std::string& path, bool* exists, std::string* text,
                     std::string* error) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *exists = false;
    if (errno == ENOENT) return true;
    *error = Errno("cannot open " + path);
    return false;
  }
  *exists = true;
  struct stat st {};
  // Any group or other bit counts: 0644 & 077 is 044, so that mode is narrowed. Reading goes on
  // even when the change fails.
  if (fstat(fd, &st) == 0 && (st.st_mode & 077) != 0) {
    // Someone widened the permissions: the tokens are sign-in secrets, close them again.
    if (fchmod(fd, 0600) == 0) LogError("Made " + path + " private again (mode 0600)");
  }
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) text->append(buf, static_cast<size_t>(n));
  const bool ok = n == 0;
  if (!ok) *error = Errno("cannot read " + path);
  close(fd);
  return ok;
}

}  // namespace

bool WritePrivateFile(const std::string& path, const std::string& text, std::string* error) {
  std::string suffix;
  RandomHex(4, &suffix);
  const std::string tmp = path + ".tmp-" + suffix;
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    *error = Errno("cannot create " + tmp);
    return false;
  }
  size_t done = 0;
  bool ok = true;
  // write may take only part of the text, so each round goes on from done.
  while (ok && done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  // The data must be on disk before the rename, or a crash could leave path naming an incomplete
  // file.
  ok = ok && fsync(fd) == 0;
  if (!ok) *error = Errno("cannot write " + tmp);
  close(fd);
  if (ok && rename(tmp.c_str(), path.c_str()) != 0) {
    *error = Errno("cannot replace " + path);
    ok = false;
  }
  if (!ok) unlink(tmp.c_str());
  return ok;
}

bool IdentityToken(const std::string& dir, const std::string& provider, std::string* token,
                   std::string* error) {
  if (!MakePrivateDir(dir)) {
    *error = Errno("cannot create " + dir);
    return false;
  }
  const std::string path = dir + "/identity.json";
  bool exists = false;
  std::string text;
  if (!ReadPrivateFile(path, &exists, &text, error)) return false;

  nlohmann::json doc = nlohmann::json::object();
  if (exists) {
    // With exceptions off, a syntax error or an empty file gives a discarded value, which fails
    // the object test.
    doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) {
      *error = path + " is damaged; move it away to start new identities";
      return false;
    }
    auto it = doc.find(provider);
    if (it != doc.end()) {
      if (it->is_string() && !it->get<std::string>().empty()) {
        *token = it->get<std::string>();
        return true;
      }
      *error = path + " holds a damaged " + provider + " identity";
      return false;
    }
  }
  std::string fresh;
  if (!RandomHex(32, &fresh)) {
    *error = Errno("no random bytes");
    return false;
  }
  doc[provider] = fresh;
  // The document still holds the other providers' tokens, and the new one is handed out only once
  // it is stored.
  if (!WritePrivateFile(path, doc.dump(2) + "\n", error)) return false;
  *token = fresh;
  return true;
}

}  // namespace qvgame
