#pragma once
// Request rates per key ("get:ADDRESS", "write:uid:42", ...) in fixed windows, in this
// instance's memory: a GET must not write to the store, and a limit that holds per instance
// still bounds what one client gets from a cluster to N times the limit.

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server::http {

class RateLimiter {
 public:
  // At most `maxKeys` keys are remembered; past that the windows that are over are dropped,
  // and if that is not enough the oldest half of a shard is forgotten.
  explicit RateLimiter(std::size_t maxKeys = 200000);

  // Counts one request for `key` in the window of `windowSeconds` that holds `now`. False when
  // `limit` requests were already counted in it (the request is then not counted). A limit of
  // 0 or less always allows.
  bool Allow(const std::string& key, int limit, std::int64_t windowSeconds, std::int64_t now);

 private:
  struct Count {
    std::int64_t window = 0;
    int count = 0;
  };
  struct Shard {
    std::mutex mutex;
    std::unordered_map<std::string, Count> counts;
  };
  static constexpr std::size_t kShards = 16;  // requests run on many threads
  std::size_t mMaxPerShard;
  std::array<Shard, kShards> mShards;
};

}  // namespace server::http
