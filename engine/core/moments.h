#pragma once
// Named moments of a run, so a screenshot or a scripted tap can say "30 frames after the
// game scene opened" instead of a raw frame number that shifts whenever start-up changes.
// A scene becoming the active one marks its name; the app marks its own moments (a window
// opening marks the window's name).
//
// A moment is written "Name", "Name+N" (N frames after Name was marked) or "Name#K+N" (after
// the K-th mark, counting from 1); a bare number N is the N-th frame of the run.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct MomentSpec {
  std::string name;    // empty: frames since the run started
  int occurrence = 1;  // which mark of the name
  int64_t offset = 0;  // frames after it

  // False with a message when the text is not a moment.
  static bool Parse(const std::string& text, MomentSpec& out, std::string& error);
  std::string ToString() const;
};

class Moments {
 public:
  // Per engine (Engine::Get().Service<Moments>()).
  static Moments& Get();

  // The frame count before the run's first frame: frame numbers count from it.
  void SetRunStart(int64_t frameCount) { mRunStart = frameCount; }
  int64_t runStart() const { return mRunStart; }

  // Marks `name` at the current frame.
  void Mark(const std::string& name);
  // The frame (of the frame loop's count) at which the moment falls, once it is known.
  std::optional<int64_t> FrameOf(const MomentSpec& spec) const;
  // Names marked so far, in the order of their first mark.
  const std::vector<std::string>& names() const { return mOrder; }

 private:
  int64_t mRunStart = 0;
  std::map<std::string, std::vector<int64_t>> mMarks;
  std::vector<std::string> mOrder;
};

}  // namespace engine
