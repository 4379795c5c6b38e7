/*
 * Describes a circle as one piece at the offset; a zero, negative or NaN radius gives none.
 */
#include "engine/physics/circle_collider2d.h"

namespace engine {

void CircleCollider2D::SetRadius(float radius) {
  mRadius = radius;
  ShapeChanged();
}

std::vector<Collider2D::Piece> CircleCollider2D::Pieces() const {
  if (!(mRadius > 0)) return {};
  Piece p;
  p.circle = true;
  p.center = offset();
  p.radius = mRadius;
  return {p};
}

}  // namespace engine
