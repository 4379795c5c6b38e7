#pragma once
// Clipping of a node's children. RectMask2D clips to the node's rectangle inset by padding;
// Mask clips to its graphic's rectangle and can hide that graphic. Masks nest: a child is
// clipped by the intersection of every mask above it. Clipping is done on the triangles.
#include "engine/core/component.h"

namespace engine {

class RectMask2D : public Component {
 public:
  // Insets from each edge, in canvas units.
  float left = 0, bottom = 0, right = 0, top = 0;
  void SetPadding(float l, float b, float r, float t) {
    left = l;
    bottom = b;
    right = r;
    top = t;
  }
};

class Mask : public Component {
 public:
  bool showMaskGraphic = true;
};

}  // namespace engine
