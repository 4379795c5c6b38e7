/*
 * Stores one outline and turns it into convex pieces whenever the base class asks for them; each
 * way of setting the outline passes through SetPoints, so ShapeChanged is told every time.
 */
#include "engine/physics/polygon_collider2d.h"

#include "engine/physics/polygon_pieces.h"
#include "engine/physics/sprite_outline.h"

namespace engine {

void PolygonCollider2D::SetPoints(std::vector<Vec2> points) {
  mPoints = std::move(points);
  ShapeChanged();
}

void PolygonCollider2D::SetOutlineFromPixels(const uint8_t* rgba, int width, int height,
                                             Vec2 pivot, float pixelsPerUnit,
                                             float alphaThreshold) {
  SetPoints(SpriteOutline::FromPixels(rgba, width, height, pivot, pixelsPerUnit, alphaThreshold));
}

void PolygonCollider2D::SetOutlineFromSprite(const Sprite* sprite, float alphaThreshold) {
  // A null sprite gives an empty outline, which splits into no pieces and so leaves no fixtures.
  SetPoints(sprite ? SpriteOutline::FromSprite(*sprite, alphaThreshold) : std::vector<Vec2>{});
}

std::vector<Collider2D::Piece> PolygonCollider2D::Pieces() const {
  // A copy, so the offset is not added to mPoints again on each call.
  std::vector<Vec2> moved = mPoints;
  for (Vec2& p : moved) p += offset();
  std::vector<Piece> out;
  for (auto& pts : PolygonPieces::Split(moved)) {
    Piece p;
    p.points = std::move(pts);
    out.push_back(std::move(p));
  }
  return out;
}

}  // namespace engine
