/*
 * Projects a grid of points on the rectangle to the screen and adds it to the draw list as one
 * indexed mesh. The corner depths decide how fine the grid is. The vertex and index buffers are
 * kept per thread and reused from call to call, so their contents matter only until AddTriangles
 * returns.
 */
#include "engine/render/world_quad.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/screen_space.h"

namespace engine {

int WorldQuadCells(float minW, float maxW) {
  // Written as a negation so that a NaN depth also ends here, as does a corner at or behind the
  // camera plane.
  if (!(minW > 0) || maxW <= minW * 1.001f) return 1;
  // The linear mapping's error across a cell grows with the depth ratio over it.
  float ratio = maxW / minW - 1;
  // Depths 10 and 12.5 give a ratio of 0.25 and so 10 cells; 10 and 20 would give 40, cut to 16.
  return std::clamp(static_cast<int>(std::ceil(ratio * 40)), 2, 16);
}

bool DrawWorldQuad(DrawList& out, const TexturePtr& texture, const WorldQuad& q, const Mat4& m, float nearClip) {
  // Depth is linear over the plane, so its extremes lie at the corners.
  auto depth = [&](float x, float y) { return m.at(3, 0) * x + m.at(3, 1) * y + m.at(3, 3); };
  float x0 = q.rect.x, y0 = q.rect.y, x1 = q.rect.x + q.rect.width, y1 = q.rect.y + q.rect.height;
  float w[4] = {depth(x0, y0), depth(x0, y1), depth(x1, y1), depth(x1, y0)};
  float minW = *std::min_element(w, w + 4), maxW = *std::max_element(w, w + 4);
  int n = WorldQuadCells(minW, maxW);
  static thread_local std::vector<DrawVertex> vertices;
  static thread_local std::vector<int32_t> indices;
  vertices.resize(static_cast<size_t>(n + 1) * (n + 1));
  indices.clear();
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      float u = static_cast<float>(i) / n, v = static_cast<float>(j) / n;  // v from the bottom
      DrawVertex& d = vertices[static_cast<size_t>(j) * (n + 1) + i];
      // Leaving here adds nothing to the list, since the triangles go in only after every point
      // has projected.
      if (!ScreenSpace::Project(m, {x0 + (x1 - x0) * u, y0 + (y1 - y0) * v}, d.position, nearClip)) return false;
      d.uv = {q.uvTopLeft.x + (q.uvBottomRight.x - q.uvTopLeft.x) * u,
              q.uvBottomRight.y + (q.uvTopLeft.y - q.uvBottomRight.y) * v};
      d.color = q.color;
    }
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      int a = j * (n + 1) + i, b = a + n + 1;  // b: the row above
      // With n = 2 the first cell has a = 0 and b = 3, giving triangles 0, 3, 4 and 4, 1, 0.
      indices.insert(indices.end(), {a, b, b + 1, b + 1, a + 1, a});
    }
  out.AddTriangles(texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                   static_cast<int>(indices.size()), ScreenClip{});
  return true;
}

}  // namespace engine
