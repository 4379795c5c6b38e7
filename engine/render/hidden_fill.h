#pragma once
// Plain-colour rectangles left out where an opaque rectangle drawn later covers them: a dark
// see-through panel under the opaque rows of a list was blended pixel by pixel, and then
// every one of those pixels was drawn over. Only whole pixels whose centres lie inside the
// opaque rectangle are left out, and the pieces kept are axis-aligned rectangles cut on pixel
// edges, so every pixel left shows exactly what it showed before.
#include <SDL2/SDL.h>

#include <vector>

#include "engine/render/draw_list.h"

namespace engine {

class HiddenFill {
 public:
  // Finds the opaque rectangles of the runs [begin, end) of the list.
  void Find(const DrawList& list, int begin, int end);
  // The triangles of plain-colour run `run` without what the opaque rectangles drawn after
  // them (later in the run, or in the runs up to `end` of Find) hide, in `vertices` and `indices` (relative to the
  // vertices); false when nothing of it is hidden (draw it as it is).
  bool Cut(const DrawList& list, int run, std::vector<SDL_Vertex>& vertices, std::vector<int>& indices) const;
  // The whole pixels of a `width` x `height` screen that no opaque rectangle covers, as
  // rectangles (at most `most` of them: past that, smaller covers are not cut out): where
  // a picture copied pixel for pixel under the runs needs copying.
  void Uncovered(int width, int height, size_t most, std::vector<SDL_Rect>& out) const;

 private:
  struct Cover {
    int run, index;    // where it is drawn: its first index in the run
    PixelRect pixels;  // whole pixels, each centre strictly inside an opaque rectangle
  };
  std::vector<Cover> mCovers;
};

}  // namespace engine
