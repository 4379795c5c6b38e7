#pragma once
// Whether a frame's full-screen background, and the full-screen layers right above it (the
// dimming behind a window), are those of the frames before. A screen's background is an
// opaque picture scaled to the whole screen; on a software GL driver scaling it costs as much
// as a third of a frame, a dimming layer blended over it as much again, and copying the result
// pixel for pixel from a picture of the screen's size a good part less than either. So once
// they have stayed the same for a few frames the renderer draws them into such a picture and
// copies it from there while they stay. This keeps the books; the renderer does the drawing.
#include <cstdint>
#include <vector>

#include "engine/render/draw_list.h"

namespace engine {

class StillBackground {
 public:
  // Frames a run must have stayed before it is worth a picture.
  static constexpr int kSettleFrames = 3;
  // Runs a picture holds at most: the background and the layers over it.
  static constexpr int kMostRuns = 4;

  // Called once for every frame drawn: how many of the list's first runs (its full-screen
  // opaque background, then full-screen layers) have stayed the same for the last
  // kSettleFrames frames; 0 when not even the background has.
  int Settle(const DrawList& list);
  // How many of the list's first runs the picture was drawn from (0: it holds none of them).
  int Holds(const DrawList& list) const;
  // The picture now holds the list's first `runs` runs.
  void Hold(const DrawList& list, int runs);
  void Drop() { mHeld = Record{}; }

 private:
  struct RunKey {
    uint64_t texture = 0, revision = 0;
    bool opaque = false;
    int vertexCount = 0, indexCount = 0;
  };
  struct Record {
    std::vector<RunKey> runs;
    std::vector<SDL_Vertex> vertices;  // the runs' vertices one after another
    std::vector<int> indices;
  };
  // The background and the full-screen layers over it: the runs a picture could hold.
  static int Stack(const DrawList& list);
  static void Take(Record& r, const DrawList& list, int runs);
  // How many of the record's runs the list starts with, byte for byte.
  static int Common(const Record& r, const DrawList& list);

  Record mLast;              // the last frame's stack
  std::vector<int> mFrames;  // frames each of its runs (and all below it) has stayed
  Record mHeld;
};

}  // namespace engine
