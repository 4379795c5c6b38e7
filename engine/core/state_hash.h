#pragma once
// A hash of the state that says whether two runs are the same: the open scenes' trees (names,
// active flags, transforms, components) and any parts registered by the layers above (the
// physics bodies, the app's session). Same run, same build: same hash, on every machine.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class StateHasher {
 public:
  void Add(std::string_view text);
  void Add(const char* text) { Add(std::string_view(text)); }
  void Add(const std::string& text) { Add(std::string_view(text)); }
  void Add(int64_t v);
  void Add(int32_t v) { Add(static_cast<int64_t>(v)); }
  void Add(uint64_t v);
  void Add(bool v) { Add(static_cast<int64_t>(v ? 1 : 0)); }
  void Add(float v);  // by its bits
  void Add(double v);
  void Add(Vec2 v) { Add(v.x), Add(v.y); }
  void Add(Vec3 v) { Add(v.x), Add(v.y), Add(v.z); }
  uint64_t value() const { return mHash; }

 private:
  void Bytes(const void* data, size_t n);
  uint64_t mHash = 1469598103934665603ull;
};

class StateHash {
 public:
  using Part = std::function<void(StateHasher&)>;
  // Adds a named part (kept for the life of the process; the same name replaces it).
  static void SetPart(const std::string& name, Part part);
  static void RemovePart(const std::string& name);

  struct Result {
    uint64_t total = 0;
    std::vector<std::pair<std::string, uint64_t>> parts;  // "scenes" first, then in order added
    // "0123456789abcdef (scenes 0123..., physics ...)"
    std::string ToString() const;
  };
  static Result Compute();
  static void HashScenes(StateHasher& h);
  // What the scenes part hashes, one node a line, to find where two runs part.
  static std::string DumpScenes();
  static std::string Hex(uint64_t v);
};

}  // namespace engine
