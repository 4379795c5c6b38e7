/*
 * Describes a box as one four-cornered piece around the offset; zero, negative or NaN sizes give
 * no piece at all.
 */
#include "engine/physics/box_collider2d.h"

namespace engine {

void BoxCollider2D::SetSize(Vec2 size) {
  mSize = size;
  ShapeChanged();
}

std::vector<Collider2D::Piece> BoxCollider2D::Pieces() const {
  if (!(mSize.x > 0) || !(mSize.y > 0)) return {};
  Vec2 h = mSize / 2, o = offset();
  Piece p;
  p.points = {o + Vec2{-h.x, -h.y}, o + Vec2{h.x, -h.y}, o + Vec2{h.x, h.y}, o + Vec2{-h.x, h.y}};
  return {p};
}

}  // namespace engine
