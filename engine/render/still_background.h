#pragma once
// Whether a frame's full-screen background is the one of the frames before. A screen's
// background is an opaque picture scaled to the whole screen; on a software GL driver scaling
// it costs as much as a third of a frame, and copying it pixel for pixel from a picture of the
// screen's size a good part less. So once it has stayed the same for a few frames the renderer
// draws it into such a picture and copies it from there while it stays. This keeps the books;
// the renderer does the drawing.
#include <cstdint>
#include <vector>

#include "engine/render/draw_list.h"

namespace engine {

class StillBackground {
 public:
  // Frames the background must have stayed before it is worth a picture.
  static constexpr int kSettleFrames = 3;

  // Called once for every frame drawn: whether the list starts with a full-screen opaque run
  // (its first) that has stayed the same for the last kSettleFrames frames.
  bool Settle(const DrawList& list);
  // Whether the list starts with the run the picture was drawn from.
  bool Holds(const DrawList& list) const;
  // The picture now holds the list's first run (or nothing).
  void Hold(const DrawList& list);
  void Drop() { mHeld.reset = true; }

 private:
  struct Record {
    bool reset = true;  // holds nothing
    uint64_t texture = 0, revision = 0;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
  };
  static void Take(Record& r, const DrawList& list);
  static bool Same(const Record& r, const DrawList& list);

  Record mLast;  // the last frame's first run
  int mFrames = 0;  // frames it has stayed
  Record mHeld;
};

}  // namespace engine
