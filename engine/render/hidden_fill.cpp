#include "engine/render/hidden_fill.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

// Two triangles in a row that make one axis-aligned rectangle: four corners, each triangle
// three of them, sharing a diagonal. `corners` gets the vertex of each corner
// (top-left, top-right, bottom-right, bottom-left).
bool RectanglePair(const SDL_Vertex* v, const int* t, PixelRect& rect, int corners[4]) {
  int ids[4], n = 0;
  for (int k = 0; k < 6; ++k) {
    if (std::find(ids, ids + n, t[k]) != ids + n) continue;
    if (n == 4) return false;
    ids[n++] = t[k];
  }
  if (n != 4) return false;
  float x0 = v[ids[0]].position.x, x1 = x0, y0 = v[ids[0]].position.y, y1 = y0;
  for (int id : ids) {
    x0 = std::min(x0, v[id].position.x), x1 = std::max(x1, v[id].position.x);
    y0 = std::min(y0, v[id].position.y), y1 = std::max(y1, v[id].position.y);
  }
  if (!(x1 > x0) || !(y1 > y0)) return false;
  int found[4] = {-1, -1, -1, -1};
  for (int id : ids) {
    const SDL_FPoint p = v[id].position;
    if ((p.x != x0 && p.x != x1) || (p.y != y0 && p.y != y1)) return false;
    int c = p.y == y0 ? (p.x == x0 ? 0 : 1) : (p.x == x1 ? 2 : 3);
    if (found[c] >= 0) return false;
    found[c] = id;
  }
  // Each triangle leaves out one corner; the two left out must be opposite ones.
  auto leftOut = [&](const int* tri) {
    for (int c = 0; c < 4; ++c)
      if (tri[0] != found[c] && tri[1] != found[c] && tri[2] != found[c]) return c;
    return -1;
  };
  int a = leftOut(t), b = leftOut(t + 3);
  if (a < 0 || b < 0 || (a + 2) % 4 != b) return false;
  rect = {x0, y0, x1, y1};
  std::copy(found, found + 4, corners);
  return true;
}

bool SameColour(const SDL_Vertex* v, const int corners[4]) {
  for (int c = 1; c < 4; ++c)
    if (std::memcmp(&v[corners[c]].color, &v[corners[0]].color, sizeof(SDL_Color)) != 0) return false;
  return true;
}

// `rect` less `hole` (whole pixels strictly inside `rect` or beyond its edges), as
// rectangles appended to `out`; false when they do not meet.
bool Subtract(const PixelRect& rect, const PixelRect& hole, std::vector<PixelRect>& out) {
  const float hx0 = std::max(hole.x0, rect.x0), hx1 = std::min(hole.x1, rect.x1);
  const float hy0 = std::max(hole.y0, rect.y0), hy1 = std::min(hole.y1, rect.y1);
  if (!(hx1 > hx0) || !(hy1 > hy0)) return false;
  if (hy0 > rect.y0) out.push_back({rect.x0, rect.y0, rect.x1, hy0});
  if (hy1 < rect.y1) out.push_back({rect.x0, hy1, rect.x1, rect.y1});
  if (hx0 > rect.x0) out.push_back({rect.x0, hy0, hx0, hy1});
  if (hx1 < rect.x1) out.push_back({hx1, hy0, rect.x1, hy1});
  return true;
}

}  // namespace

void HiddenFill::Find(const DrawList& list, int begin, int end) {
  mCovers.clear();
  const auto& runs = list.runs();
  for (int r = begin; r < end; ++r) {
    const auto& run = runs[r];
    if (!run.opaque) continue;
    const SDL_Vertex* v = list.vertices().data() + run.firstVertex;
    const int* idx = list.indices().data() + run.firstIndex;
    for (int i = 0; i + 6 <= run.indexCount; i += 3) {
      PixelRect rect;
      int corners[4];
      if (!RectanglePair(v, idx + i, rect, corners)) continue;
      // Every pixel whose centre is strictly inside is drawn over, whatever the fill rule.
      PixelRect pixels{std::ceil(rect.x0), std::ceil(rect.y0), std::floor(rect.x1), std::floor(rect.y1)};
      if (!pixels.empty()) mCovers.push_back({r, i, pixels});
      i += 3;
    }
  }
}

bool HiddenFill::Cut(const DrawList& list, int runIndex, std::vector<SDL_Vertex>& vertices,
                     std::vector<int>& indices) const {
  const auto& run = list.runs()[runIndex];
  if (run.texture) return false;  // a picture's texels would move at a cut
  // Covers come in drawing order: those of this run, then the later runs'.
  auto first = std::find_if(mCovers.begin(), mCovers.end(), [&](const Cover& c) { return c.run >= runIndex; });
  if (first == mCovers.end()) return false;
  const SDL_Vertex* v = list.vertices().data() + run.firstVertex;
  const int* idx = list.indices().data() + run.firstIndex;
  bool cut = false;
  std::vector<PixelRect> pieces, next;
  vertices.clear();
  indices.clear();
  auto copyTriangle = [&](const int* t) {
    for (int k = 0; k < 3; ++k) {
      indices.push_back(static_cast<int>(vertices.size()));
      vertices.push_back(v[t[k]]);
    }
  };
  for (int i = 0; i + 3 <= run.indexCount; i += 3) {
    PixelRect rect;
    int corners[4];
    if (i + 6 > run.indexCount || !RectanglePair(v, idx + i, rect, corners) || !SameColour(v, corners)) {
      copyTriangle(idx + i);
      continue;
    }
    pieces.assign(1, rect);
    bool hidden = false;
    for (auto c = first; c != mCovers.end() && !pieces.empty(); ++c) {
      if (c->run == runIndex && c->index <= i) continue;  // drawn before this one, or it
      next.clear();
      for (const PixelRect& p : pieces)
        if (Subtract(p, c->pixels, next))
          hidden = true;
        else
          next.push_back(p);
      pieces.swap(next);
    }
    if (!hidden) {
      copyTriangle(idx + i);
      copyTriangle(idx + i + 3);
    } else {
      cut = true;
      // A piece's sides that are not cut are the rectangle's own, the same numbers drawn.
      for (const PixelRect& p : pieces) {
        const int base = static_cast<int>(vertices.size());
        const float xs[4] = {p.x0, p.x1, p.x1, p.x0}, ys[4] = {p.y0, p.y0, p.y1, p.y1};
        for (int k = 0; k < 4; ++k) {
          SDL_Vertex corner = v[corners[k]];
          corner.position = {xs[k], ys[k]};
          vertices.push_back(corner);
        }
        indices.insert(indices.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
      }
    }
    i += 3;
  }
  return cut;
}

void HiddenFill::Uncovered(int width, int height, size_t most, std::vector<SDL_Rect>& out) const {
  std::vector<PixelRect> pieces{{0, 0, static_cast<float>(width), static_cast<float>(height)}}, next;
  // Covers are whole pixels, so every piece is too.
  std::vector<PixelRect> covers;
  for (const Cover& c : mCovers) covers.push_back(c.pixels);
  auto area = [](const PixelRect& r) { return (r.x1 - r.x0) * (r.y1 - r.y0); };
  std::sort(covers.begin(), covers.end(), [&](const PixelRect& a, const PixelRect& b) { return area(a) > area(b); });
  for (const PixelRect& cover : covers) {
    next.clear();
    for (const PixelRect& p : pieces)
      if (!Subtract(p, cover, next)) next.push_back(p);
    if (next.size() > most) break;  // the pieces so far still copy everything uncovered
    pieces.swap(next);
  }
  out.clear();
  for (const PixelRect& p : pieces)
    out.push_back({static_cast<int>(p.x0), static_cast<int>(p.y0), static_cast<int>(p.x1 - p.x0), static_cast<int>(p.y1 - p.y0)});
}

}  // namespace engine
