/*
 * A circle centred on the collider's offset; changing its radius goes through ShapeChanged so
 * existing fixtures are rebuilt.
 */
#pragma once
#include "engine/physics/collider2d.h"

namespace engine {

class CircleCollider2D : public Collider2D {
 public:
  explicit CircleCollider2D(float radius = 0.5f) : mRadius(radius) {}
  float radius() const { return mRadius; }
  void SetRadius(float radius);
  std::vector<Piece> Pieces() const override;

 private:
  float mRadius;
};

}  // namespace engine
