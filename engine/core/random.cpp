#include "engine/core/random.h"

#include <random>

#include "engine/core/clock.h"

namespace engine {
namespace {
std::mt19937& Generator() {
  static std::mt19937 g(static_cast<uint32_t>(Clock::Current().UnixMillis()));
  return g;
}
}  // namespace

void Random::Seed(uint32_t seed) { Generator().seed(seed); }

int32_t Random::Range(int32_t min, int32_t maxExclusive) {
  if (maxExclusive <= min) return min;
  std::uniform_int_distribution<int32_t> d(min, maxExclusive - 1);
  return d(Generator());
}

float Random::Range(float min, float maxInclusive) {
  if (maxInclusive <= min) return min;
  return min + (maxInclusive - min) * Value();
}

float Random::Value() {
  // 24 random bits give every float step in [0, 1], both ends included.
  uint32_t bits = Generator()() >> 8;
  return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
}

}  // namespace engine
