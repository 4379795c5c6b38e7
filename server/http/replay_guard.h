#pragma once
// Remembers the wrapped keys of recent encrypted requests: RSA PKCS#1 v1.5 encryption is
// randomised, so the same wrapped key twice means the same request sent again. A key is kept
// only while its request could still pass the clock check, as a 64-bit hash.

#include <cstdint>
#include <mutex>
#include <queue>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace server::http {

class ReplayGuard {
 public:
  // True the first time `wrappedKey` is seen; false for a repeat. It is remembered until
  // `forgetAt` (the time its request would be refused as stale anyway); `now` drops what is due.
  bool FirstTime(std::string_view wrappedKey, std::int64_t forgetAt, std::int64_t now);

  std::size_t Size();

 private:
  using Entry = std::pair<std::int64_t, std::uint64_t>;  // forget time, key hash
  std::mutex mMutex;
  std::unordered_set<std::uint64_t> mSeen;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> mExpiry;
};

}  // namespace server::http
