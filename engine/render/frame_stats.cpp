/*
 * Turns recorded frame times into one JSON line: Summary splits the frames into a list per phase,
 * Of reduces each list to mean, p99 and maximum, and Json prints these in milliseconds.
 */
#include "engine/render/frame_stats.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace engine {
namespace {

struct Figures {
  double mean = 0, p99 = 0, max = 0;
};

Figures Of(std::vector<double> v) {
  Figures f;
  // Zeros stand for no frames; past here the division, size() - 1 and back() all need an element.
  if (v.empty()) return f;
  double sum = 0;
  for (double x : v) sum += x;
  f.mean = sum / v.size();
  std::sort(v.begin(), v.end());
  // The index is cut to a whole number: 150 values give 148, the second largest, while 50 give 49,
  // the maximum itself.
  f.p99 = v[std::min(v.size() - 1, static_cast<size_t>(v.size() * 0.99))];
  f.max = v.back();
  return f;
}

std::string Json(const char* name, const Figures& f) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "\"%s\": {\"mean_ms\": %.4f, \"p99_ms\": %.4f, \"max_ms\": %.4f}", name,
                f.mean * 1e3, f.p99 * 1e3, f.max * 1e3);
  return buf;
}

}  // namespace

double FrameStats::PeakResidentMiB() {
  rusage u{};
  if (getrusage(RUSAGE_SELF, &u) != 0) return 0;
  return u.ru_maxrss / 1024.0;  // kilobytes on Linux
}

std::string FrameStats::Summary() const {
  std::vector<double> total, eng, draw, present;
  double waited = 0;
  // The first frame builds the scene and uploads every picture: not a steady frame.
  for (size_t i = mFrames.size() > 1 ? 1 : 0; i < mFrames.size(); ++i) {
    total.push_back(mFrames[i].total);
    eng.push_back(mFrames[i].engine);
    draw.push_back(mFrames[i].draw);
    present.push_back(mFrames[i].present);
    waited += mFrames[i].waited;
  }
  // Ten recorded frames report 9 here, a single one reports 1.
  char head[128];
  std::snprintf(head, sizeof head, "{\"frames\": %zu, \"peak_rss_mib\": %.1f, \"waited_ms\": %.1f, ", total.size(),
                PeakResidentMiB(), waited * 1e3);
  return std::string(head) + Json("frame", Of(total)) + ", " + Json("engine", Of(eng)) + ", " +
         Json("draw", Of(draw)) + ", " + Json("present", Of(present)) + "}\n";
}

bool FrameStats::Write(const std::filesystem::path& file) const {
  std::ofstream out(file);
  // If the file could not be opened, this writes nothing and the result is false.
  out << Summary();
  return static_cast<bool>(out);
}

}  // namespace engine
