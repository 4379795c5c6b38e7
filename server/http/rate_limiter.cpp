/*
 * Counts requests per key in fixed windows. A key's hash picks its shard, and only that shard's
 * mutex is held while the count is looked up, reset or raised, so keys in different shards do not
 * wait for each other.
 */
#include "server/http/rate_limiter.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace server::http {

RateLimiter::RateLimiter(std::size_t maxKeys) : mMaxPerShard(std::max<std::size_t>(1, maxKeys / kShards)) {}

bool RateLimiter::Allow(const std::string& key, int limit, std::int64_t windowSeconds, std::int64_t now) {
  if (limit <= 0 || windowSeconds <= 0) return true;
  // With 60-second windows, 119 falls in window 1 and 120 in window 2.
  const std::int64_t window = now / windowSeconds;
  Shard& shard = mShards[std::hash<std::string>{}(key) % kShards];
  std::lock_guard<std::mutex> lock(shard.mutex);
  auto it = shard.counts.find(key);
  if (it == shard.counts.end()) {
    if (shard.counts.size() >= mMaxPerShard) {
      std::erase_if(shard.counts, [window](const auto& entry) { return entry.second.window < window; });
    }
    if (shard.counts.size() >= mMaxPerShard) {
      // Still full of live windows: forget the lower half of the counts rather than grow.
      std::vector<int> counts;
      counts.reserve(shard.counts.size());
      for (const auto& entry : shard.counts) counts.push_back(entry.second.count);
      std::nth_element(counts.begin(), counts.begin() + static_cast<std::ptrdiff_t>(counts.size() / 2), counts.end());
      const int median = counts[counts.size() / 2];
      // With counts 1, 1, 2, 5 the median is 2 and only the 5 stays; if all are equal the shard is
      // emptied. A forgotten key starts again from zero.
      std::erase_if(shard.counts, [median](const auto& entry) { return entry.second.count <= median; });
    }
    it = shard.counts.emplace(key, Count{window, 0}).first;
  }
  Count& c = it->second;
  if (c.window != window) c = Count{window, 0};
  if (c.count >= limit) return false;
  ++c.count;
  return true;
}

}  // namespace server::http
