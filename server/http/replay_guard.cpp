/*
 * Keeps a set of key hashes beside a queue ordered by forget time, both under one mutex, and drops
 * what is due before testing a new key.
 */
#include "server/http/replay_guard.h"

#include <functional>
#include <string>

namespace server::http {

bool ReplayGuard::FirstTime(std::string_view wrappedKey, std::int64_t forgetAt, std::int64_t now) {
  const std::uint64_t hash = std::hash<std::string_view>{}(wrappedKey);
  std::lock_guard<std::mutex> lock(mMutex);
  while (!mExpiry.empty() && mExpiry.top().first < now) {
    mSeen.erase(mExpiry.top().second);
    mExpiry.pop();
  }
  // A repeat adds no second queue entry, so the first forget time stands.
  if (!mSeen.insert(hash).second) return false;
  mExpiry.emplace(forgetAt, hash);
  return true;
}

std::size_t ReplayGuard::Size() {
  std::lock_guard<std::mutex> lock(mMutex);
  return mSeen.size();
}

}  // namespace server::http
