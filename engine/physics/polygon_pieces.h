#pragma once
// Polygon helpers for the colliders: convex hull, cleaning, and cutting an outline into
// convex pieces Box2D accepts (at most eight corners, none degenerate).
#include <vector>

#include "engine/core/math.h"

namespace engine {

class PolygonPieces {
 public:
  static constexpr int kMaxCorners = 8;
  // Counter-clockwise hull without collinear points.
  static std::vector<Vec2> ConvexHull(std::vector<Vec2> points);
  // Drops repeated points and straight-through corners; makes the outline counter-clockwise.
  static std::vector<Vec2> Clean(const std::vector<Vec2>& outline);
  static bool IsConvex(const std::vector<Vec2>& ccwOutline);
  static float SignedArea(const std::vector<Vec2>& outline);
  // Convex pieces covering the outline (a simple polygon, either winding).
  static std::vector<std::vector<Vec2>> Split(const std::vector<Vec2>& outline);
};

}  // namespace engine
