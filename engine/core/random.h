#pragma once
// The engine's random generator: seeded from the clock on first use, seedable in tests.
#include <cstdint>

namespace engine {

class Random {
 public:
  static void Seed(uint32_t seed);
  // An integer in [min, maxExclusive); min when the range is empty.
  static int32_t Range(int32_t min, int32_t maxExclusive);
  // A float in [min, maxInclusive].
  static float Range(float min, float maxInclusive);
  // A float in [0, 1].
  static float Value();
};

}  // namespace engine
