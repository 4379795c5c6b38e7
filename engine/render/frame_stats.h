#pragma once
// Frame timings for benchmarks (--frame-stats FILE): per frame the whole frame, the engine's
// own work (everything but SDL's drawing calls and presenting, so building the triangles
// counts), SDL's drawing calls and presenting; written on exit as one JSON object with means, p99s, maxima
// and the peak resident memory of the process. Time a repeatable run spends waiting on
// purpose inside a frame (game time standing still) is given apart, as "waited_ms" in all.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class FrameStats {
 public:
  struct Frame {
    double total = 0, engine = 0, draw = 0, present = 0;  // seconds
    double waited = 0;  // a repeatable run's deliberate waits, left out of the others
  };
  void Add(const Frame& f) { mFrames.push_back(f); }
  size_t size() const { return mFrames.size(); }
  // The summary as JSON (times in milliseconds, memory in MiB).
  std::string Summary() const;
  bool Write(const std::filesystem::path& file) const;
  // The process's peak resident set so far, in MiB (0 where unknown).
  static double PeakResidentMiB();

 private:
  std::vector<Frame> mFrames;
};

}  // namespace engine
