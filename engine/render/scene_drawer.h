#pragma once
// Turns the open scenes into one frame's triangles in screen pixels, for Screen::Size():
//   1. through the main camera, world sprites, world text meshes, world particles (at their
//      template's order) and the camera and world canvases, sorted by sorting order, then
//      farthest first (camera canvases sit at the canvas plane distance, so sprites in front of
//      the camera draw over the scene's canvas at an equal order), then tree order; a sorting
//      group's subtree takes the group's order and depth;
//   2. overlay canvases by sorting order (windows at 0, toasts at 1).
// Inside a canvas graphics draw in tree order, clipped by the masks above them.
#include "engine/render/draw_list.h"

namespace engine {

class SceneDrawer {
 public:
  static void Build(DrawList& out);
};

}  // namespace engine
