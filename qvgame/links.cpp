/*
 * Checks a URL, starts a separate program to open it and later collects that program's exit
 * status. OpenWebUrl returns once the program has started and records its pid in gOpeners;
 * ReapOpeners removes the ended ones and logs those that failed. gMutex guards the list between
 * the two.
 */
#include "qvgame/links.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "qvgame/log.h"

extern char** environ;

namespace qvgame {
namespace {

std::mutex gMutex;
std::vector<std::pair<pid_t, std::string>> gOpeners;

// prefix must be lower case, since only text is lowered before the comparison.
bool HasPrefixNoCase(const std::string& text, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool IsWebUrl(const std::string& url) {
  size_t rest;
  if (HasPrefixNoCase(url, "https://")) rest = 8;
  else if (HasPrefixNoCase(url, "http://")) rest = 7;
  else return false;
  if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') {
    return false;  // no host
  }
  // unsigned char keeps bytes from 0x80 up clear of the space test, so non-ASCII text passes.
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) return false;
  }
  return true;
}

bool OpenWebUrl(const std::string& url) {
  if (!IsWebUrl(url)) {
    LogError("Refused to open \"" + url + "\": only http and https links are opened");
    return false;
  }
  const char* opener = std::getenv("WOODSPIN_URL_OPENER");
  if (!opener || !*opener) opener = "xdg-open";
  std::string program(opener), arg(url);
  char* argv[] = {program.data(), arg.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  // posix_spawnp searches PATH and returns the error number itself. The opener value is one
  // program name and is not split into arguments.
  const int err = posix_spawnp(&pid, opener, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) {
    LogError(std::string("Cannot start ") + opener + " for " + url + ": " + std::strerror(err));
    return false;
  }
  LogInfo("Open URL " + url);
  std::lock_guard<std::mutex> lock(gMutex);
  gOpeners.emplace_back(pid, url);
  return true;
}

void ReapOpeners() {
  std::vector<std::pair<pid_t, std::string>> failed;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    for (auto it = gOpeners.begin(); it != gOpeners.end();) {
      int status = 0;
      const pid_t r = waitpid(it->first, &status, WNOHANG);
      if (r == 0) {
        ++it;
        continue;
      }
      // A non-zero exit or death by a signal counts as failed; a wait error gives -1 and drops the
      // entry without a log line.
      if (r == it->first && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
        failed.push_back(*it);
      }
      it = gOpeners.erase(it);
    }
  }
  // Logged after the lock is released, because a log handler that opened another URL would wait
  // for gMutex on the thread that holds it.
  for (const auto& [pid, url] : failed) LogError("The browser could not open " + url);
}

}  // namespace qvgame
