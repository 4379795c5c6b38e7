/*
 * Hands out random streams that are fixed by the run seed, a name and an instance number. The
 * constructors settle the number, join the registry's live list and call Reseed(), which turns
 * DerivedSeed() into the engine's state. SetRunSeed() walks the same list to restart the
 * generators already made, so the destructor has to take each one off it. Integer ranges go
 * through Next() where the span allows.
 */
#include "engine/core/random.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/clock.h"

namespace engine {
namespace {

struct Registry {
  std::optional<uint64_t> runSeed;
  std::vector<RandomGenerator*> live;  // in order of creation
  std::map<std::string, int> made;     // generators made per name since the seed was set
};

Registry& Reg() {
  static Registry r;
  return r;
}

uint64_t SplitMix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

uint64_t Fnv1a(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

}  // namespace

RandomGenerator::RandomGenerator(std::string name) : mName(std::move(name)) {
  auto& r = Reg();
  // Destroying a generator does not lower the count: a second one of the same name gets 1 even if
  // the first is gone.
  mInstance = r.made[mName]++;
  r.live.push_back(this);
  Reseed();
}

RandomGenerator::RandomGenerator(std::string name, int instance)
    : mName(std::move(name)), mInstance(instance), mTwin(true) {
  Reg().live.push_back(this);
  Reseed();
}

RandomGenerator::~RandomGenerator() { std::erase(Reg().live, this); }

uint64_t RandomGenerator::RunSeed() {
  auto& r = Reg();
  if (!r.runSeed) r.runSeed = SplitMix(static_cast<uint64_t>(Clock::Current().UnixMillis())) % 1'000'000'000ull;
  return *r.runSeed;
}

void RandomGenerator::SetRunSeed(uint64_t seed) {
  auto& r = Reg();
  r.runSeed = seed;
  r.made.clear();
  for (RandomGenerator* g : r.live) {
    // Twins keep the number they were given. The others close up: if number 0 of a name is gone,
    // the survivor numbered 1 becomes 0.
    if (!g->mTwin) g->mInstance = r.made[g->mName]++;
    g->Reseed();
  }
}

uint64_t RandomGenerator::DerivedSeed(const std::string& name, int instance) {
  return SplitMix(SplitMix(RunSeed() ^ Fnv1a(name)) + static_cast<uint64_t>(instance));
}

void RandomGenerator::Reseed() {
  // seed_seq's mixing is fixed by the standard, so every machine draws the same numbers.
  uint64_t s = DerivedSeed(mName, mInstance);
  std::seed_seq seq{static_cast<uint32_t>(s), static_cast<uint32_t>(s >> 32)};
  mEngine.seed(seq);
}

RandomGenerator& RandomGenerator::Shared() {
  static RandomGenerator shared("engine");
  return shared;
}

int32_t RandomGenerator::Next(int32_t n) {
  if (n <= 0) return 0;
  // Rejection keeps every value equally likely (a plain remainder favours the low ones).
  const uint32_t range = static_cast<uint32_t>(n);
  // One less than the largest multiple of n within 2^32. For n = 3 it is 4294967294, so only a
  // draw of 4294967295 is thrown away.
  const uint32_t limit = static_cast<uint32_t>((uint64_t{1} << 32) / range * range - 1);
  uint32_t v;
  do v = Bits();
  while (v > limit);
  return static_cast<int32_t>(v % range);
}

int32_t RandomGenerator::Range(int32_t min, int32_t maxExclusive) {
  if (maxExclusive <= min) return min;
  const int64_t span = int64_t{maxExclusive} - min;
  // Next() cannot take a span above INT32_MAX. The sum is made in 64 bits so that it cannot
  // overflow before the cast.
  if (span > INT32_MAX) return static_cast<int32_t>(min + static_cast<int64_t>(Bits() % static_cast<uint64_t>(span)));
  return min + Next(static_cast<int32_t>(span));
}

float RandomGenerator::Range(float min, float maxInclusive) {
  if (maxInclusive <= min) return min;
  return min + (maxInclusive - min) * Value();
}

float RandomGenerator::Value() {
  // 24 random bits give every float step in [0, 1], both ends included.
  uint32_t bits = Bits() >> 8;
  return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
}

}  // namespace engine
