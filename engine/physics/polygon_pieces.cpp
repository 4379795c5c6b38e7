/*
 * Cuts an arbitrary outline into convex polygons small enough for Box2D. Split first runs Clean,
 * which removes repeated and straight-through corners and makes the order counter-clockwise; the
 * convexity test and the ear clipping both depend on that order. Convex outlines are then cut as
 * fans, others into triangles. ConvexHull stands apart and works on an unordered set of points.
 */
#include "engine/physics/polygon_pieces.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Collinearity tolerance relative to the edge lengths, so tiny and huge outlines behave alike.
bool Turns(Vec2 a, Vec2 b, Vec2 c) {
  float c2 = Cross(a, b, c);
  float scale = (b - a).Length() * (c - b).Length();
  // Dividing by both lengths would give the sine of the turn, so this asks for a sine above
  // 0.000001. An edge that doubles straight back fails as well.
  return std::fabs(c2) > 1e-6f * scale;
}

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  // Points on an edge count as inside, so a clipped ear never cuts through a corner.
  return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

}  // namespace

// Positive for counter-clockwise outlines: the unit square gives 1, and -1 when reversed. Summed
// in double to limit rounding.
float PolygonPieces::SignedArea(const std::vector<Vec2>& outline) {
  double a = 0;
  for (size_t i = 0, n = outline.size(); i < n; ++i) {
    Vec2 p = outline[i], q = outline[(i + 1) % n];
    a += double(p.x) * q.y - double(q.x) * p.y;
  }
  return static_cast<float>(a / 2);
}

std::vector<Vec2> PolygonPieces::ConvexHull(std::vector<Vec2> pts) {
  std::sort(pts.begin(), pts.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
  if (pts.size() < 3) return pts;
  std::vector<Vec2> hull(2 * pts.size());
  size_t k = 0;
  // Sorted by x, then y, the points are added while any that would make a right turn or lie on a
  // straight line are popped.
  for (size_t i = 0; i < pts.size(); ++i) {  // lower chain
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  // Starting t at k + 1 keeps the upper chain from popping points of the finished lower one.
  for (size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {  // upper chain
    while (k >= t && Cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  // The upper chain ends on the starting point again, so the repeat is cut off.
  hull.resize(k - 1);
  return hull;
}

std::vector<Vec2> PolygonPieces::Clean(const std::vector<Vec2>& outline) {
  std::vector<Vec2> pts;
  for (Vec2 p : outline)
    if (pts.empty() || (p - pts.back()).Length() > 1e-6f) pts.push_back(p);
  while (pts.size() > 1 && (pts.front() - pts.back()).Length() <= 1e-6f) pts.pop_back();
  // Drop straight-through corners until none is left.
  bool changed = true;
  while (changed && pts.size() >= 3) {
    changed = false;
    for (size_t i = 0; i < pts.size() && pts.size() >= 3; ++i) {
      size_t n = pts.size();
      if (!Turns(pts[(i + n - 1) % n], pts[i], pts[(i + 1) % n])) {
        pts.erase(pts.begin() + static_cast<long>(i));
        changed = true;
        // Removing a corner gives its neighbours new edges, so the scan starts over.
        break;
      }
    }
  }
  if (pts.size() < 3) return {};
  if (SignedArea(pts) < 0) std::reverse(pts.begin(), pts.end());
  return pts;
}

bool PolygonPieces::IsConvex(const std::vector<Vec2>& ccw) {
  size_t n = ccw.size();
  if (n < 3) return false;
  for (size_t i = 0; i < n; ++i)
    if (Cross(ccw[i], ccw[(i + 1) % n], ccw[(i + 2) % n]) <= 0) return false;
  return true;
}

std::vector<std::vector<Vec2>> PolygonPieces::Split(const std::vector<Vec2>& outline) {
  std::vector<Vec2> pts = Clean(outline);
  std::vector<std::vector<Vec2>> pieces;
  if (pts.size() < 3) return pieces;
  if (IsConvex(pts)) {
    // Fans from the first corner, each as large as Box2D allows.
    size_t n = pts.size();
    for (size_t i = 1; i + 1 < n;) {
      // With kMaxCorners at 8, ten corners give 0 to 7, then 0, 7, 8, 9. Neighbouring pieces share
      // an edge, so no gap is left.
      size_t end = std::min(i + kMaxCorners - 2, n - 1);
      std::vector<Vec2> piece{pts[0]};
      piece.insert(piece.end(), pts.begin() + static_cast<long>(i), pts.begin() + static_cast<long>(end) + 1);
      pieces.push_back(std::move(piece));
      i = end;
    }
    return pieces;
  }
  // Ear clipping for concave outlines.
  std::vector<Vec2> ring = pts;
  while (ring.size() > 3) {
    size_t n = ring.size();
    bool clipped = false;
    for (size_t i = 0; i < n; ++i) {
      Vec2 a = ring[(i + n - 1) % n], b = ring[i], c = ring[(i + 1) % n];
      if (Cross(a, b, c) <= 0) continue;  // reflex corner
      bool empty = true;
      for (size_t j = 0; j < n && empty; ++j) {
        // The ear's own three corners lie on its edges and would otherwise always block it.
        if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) continue;
        if (InTriangle(ring[j], a, b, c)) empty = false;
      }
      if (!empty) continue;
      pieces.push_back({a, b, c});
      ring.erase(ring.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // self-intersecting outline: keep what was cut so far
  }
  // After an early break more than three corners remain, so nothing is added.
  if (ring.size() == 3 && Cross(ring[0], ring[1], ring[2]) > 0) pieces.push_back(ring);
  return pieces;
}

}  // namespace engine
