#pragma once
// Random numbers that a run can repeat. Every class that draws keeps its own generator,
// named after the class:
//   engine::RandomGenerator mRandom{"LevelConfig"};
//   int32_t a = mRandom.Next(2);
// Each generator is seeded from the run seed and its name (and how many generators of that
// name this run made before it), so adding draws to one class never shifts another's. The
// run seed is set once at start-up (`--seed N`); without it, it is chosen from the clock on
// first use, and the app logs it so the run can be repeated.
//
// `Random` is the engine's own shared generator (named "engine": particles, curves); game
// logic has its own generators instead.
#include <cstdint>
#include <random>
#include <string>

namespace engine {

class RandomGenerator {
 public:
  explicit RandomGenerator(std::string name);
  // Draws what the instance-th generator of that name draws (a test's twin of a class's own).
  RandomGenerator(std::string name, int instance);
  ~RandomGenerator();
  RandomGenerator(const RandomGenerator&) = delete;
  RandomGenerator& operator=(const RandomGenerator&) = delete;

  // An integer in [0, n); 0 when n <= 0.
  int32_t Next(int32_t n);
  // An integer in [min, maxExclusive); min when the range is empty.
  int32_t Range(int32_t min, int32_t maxExclusive);
  // A float in [min, maxInclusive].
  float Range(float min, float maxInclusive);
  // A float in [0, 1].
  float Value();

  const std::string& name() const { return mName; }
  int instance() const { return mInstance; }

  // Sets the run seed and reseeds every live generator from it (numbered again in order of
  // creation), so a test or a run starts from a known state whatever was made before.
  static void SetRunSeed(uint64_t seed);
  static uint64_t RunSeed();
  // The seed a generator of this name and instance number gets under the current run seed.
  static uint64_t DerivedSeed(const std::string& name, int instance);
  static RandomGenerator& Shared();

 private:
  void Reseed();
  uint32_t Bits() { return static_cast<uint32_t>(mEngine()); }

  std::string mName;
  int mInstance = 0;
  bool mTwin = false;
  std::mt19937 mEngine;
};

class Random {
 public:
  // Sets the run seed (every generator, not only the shared one).
  static void Seed(uint32_t seed) { RandomGenerator::SetRunSeed(seed); }
  static int32_t Range(int32_t min, int32_t maxExclusive) { return RandomGenerator::Shared().Range(min, maxExclusive); }
  static float Range(float min, float maxInclusive) { return RandomGenerator::Shared().Range(min, maxInclusive); }
  static float Value() { return RandomGenerator::Shared().Value(); }
};

}  // namespace engine
