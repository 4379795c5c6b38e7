#pragma once
// Triangles of a UI graphic, in the local frame of its node's rectangle (canvas units).
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct UIVertex {
  Vec2 position;
  Vec2 uv;  // texture coordinates, (0, 0) top-left of the texture
  Color color;
};

struct UIMesh {
  std::vector<UIVertex> vertices;
  std::vector<int32_t> indices;  // three per triangle

  void Clear() {
    vertices.clear();
    indices.clear();
  }
  int AddVertex(Vec2 p, Vec2 uv, Color c) {
    vertices.push_back({p, uv, c});
    return static_cast<int>(vertices.size()) - 1;
  }
  void AddTriangle(int a, int b, int c) { indices.insert(indices.end(), {a, b, c}); }
  // A quad from lower-left `min` to upper-right `max`; uvMin is the texture point at the
  // upper-left corner, uvMax at the lower-right one.
  void AddQuad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color c) {
    int a = AddVertex({min.x, min.y}, {uvMin.x, uvMax.y}, c);
    int b = AddVertex({min.x, max.y}, {uvMin.x, uvMin.y}, c);
    int d = AddVertex({max.x, max.y}, {uvMax.x, uvMin.y}, c);
    int e = AddVertex({max.x, min.y}, {uvMax.x, uvMax.y}, c);
    AddTriangle(a, b, d);
    AddTriangle(d, e, a);
  }
};

}  // namespace engine
