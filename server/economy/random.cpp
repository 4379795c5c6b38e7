#include "server/economy/random.h"

#include "common/crypto.h"

#include <cstring>
#include <numeric>

namespace server::economy {

std::int64_t UniformInt(std::int64_t lo, std::int64_t hi) {
  if (hi <= lo) return lo;
  const std::uint64_t span = static_cast<std::uint64_t>(hi - lo) + 1;
  // Rejection sampling keeps every value equally likely.
  const std::uint64_t limit = span == 0 ? 0 : (UINT64_MAX - UINT64_MAX % span);
  for (;;) {
    std::uint64_t r;
    std::string bytes = common::RandomBytes(sizeof r);
    std::memcpy(&r, bytes.data(), sizeof r);
    if (span == 0) return lo + static_cast<std::int64_t>(r);
    if (r < limit) return lo + static_cast<std::int64_t>(r % span);
  }
}

std::size_t WeightedIndex(const std::vector<std::int64_t>& weights) {
  std::int64_t total = std::accumulate(weights.begin(), weights.end(), std::int64_t{0});
  if (total <= 0) return 0;
  std::int64_t pick = UniformInt(0, total - 1);
  for (std::size_t i = 0; i < weights.size(); ++i) {
    if (pick < weights[i]) return i;
    pick -= weights[i];
  }
  return weights.size() - 1;
}

}  // namespace server::economy
