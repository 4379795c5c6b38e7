/*
 * One map from request to the last second it went out backs both calls. Mark drops older seconds
 * before storing, so the map does not grow with the session.
 */
#include "app/net/repeat_spacing.h"

namespace app {

bool RepeatSpacing::SentIn(const std::string& sameness, int64_t second) const {
  auto it = mSent.find(sameness);
  return it != mSent.end() && it->second == second;
}

void RepeatSpacing::Mark(const std::string& sameness, int64_t second) {
  for (auto it = mSent.begin(); it != mSent.end();) it = it->second < second ? mSent.erase(it) : std::next(it);
  mSent[sameness] = second;
}

RepeatSpacing& RepeatSpacing::only() {
  static RepeatSpacing spacing;
  return spacing;
}

}  // namespace app
