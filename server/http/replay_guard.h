#pragma once
// Remembers the wrapped keys of recent encrypted requests: RSA PKCS#1 v1.5 encryption is
// randomised, so the same wrapped key twice means the same request sent again.

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_set>

namespace server::http {

class ReplayGuard {
 public:
  explicit ReplayGuard(std::int64_t windowSeconds) : mWindow(windowSeconds) {}

  // True the first time `token` is seen within the window; false for a repeat.
  bool FirstTime(const std::string& token, std::int64_t now);

 private:
  std::int64_t mWindow;
  std::mutex mMutex;
  std::unordered_set<std::string> mSeen;
  std::deque<std::pair<std::int64_t, std::string>> mOrder;
};

}  // namespace server::http
