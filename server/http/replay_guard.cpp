#include "server/http/replay_guard.h"

namespace server::http {

bool ReplayGuard::FirstTime(const std::string& token, std::int64_t now) {
  std::lock_guard<std::mutex> lock(mMutex);
  while (!mOrder.empty() && mOrder.front().first < now - mWindow) {
    mSeen.erase(mOrder.front().second);
    mOrder.pop_front();
  }
  if (!mSeen.insert(token).second) return false;
  mOrder.emplace_back(now, token);
  return true;
}

}  // namespace server::http
