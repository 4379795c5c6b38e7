#pragma once
// Draws for prizes, numbers and knives from the cryptographic source, so outcomes cannot be
// predicted from earlier ones.

#include <cstdint>
#include <vector>

namespace server::economy {

// Uniform integer in [lo, hi].
std::int64_t UniformInt(std::int64_t lo, std::int64_t hi);

// Index chosen with probability weight / sum of weights (weights >= 0, sum > 0).
std::size_t WeightedIndex(const std::vector<std::int64_t>& weights);

}  // namespace server::economy
