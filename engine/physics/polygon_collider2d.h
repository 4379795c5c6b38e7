#pragma once
// A polygon collider: one outline, convex or not (concave outlines are cut into triangles,
// convex ones into pieces of at most eight corners), or the outline of a sprite's opaque
// pixels (see SpriteOutline).
#include <cstdint>
#include <vector>

#include "engine/media/sprite.h"
#include "engine/physics/collider2d.h"

namespace engine {

class PolygonCollider2D : public Collider2D {
 public:
  PolygonCollider2D() = default;
  explicit PolygonCollider2D(std::vector<Vec2> points) : mPoints(std::move(points)) {}

  const std::vector<Vec2>& points() const { return mPoints; }
  void SetPoints(std::vector<Vec2> points);
  // The convex outline of the pixels whose alpha is above `alphaThreshold` (0..1) of an
  // RGBA8 image, rows top first; pivot as a fraction of the size, (0.5, 0.5) the centre.
  void SetOutlineFromPixels(const uint8_t* rgba, int width, int height, Vec2 pivot,
                            float pixelsPerUnit, float alphaThreshold = 0.5f);

  // The outline of a sprite's opaque pixels (nothing if the sprite is null).
  void SetOutlineFromSprite(const Sprite* sprite, float alphaThreshold = 0.5f);

  std::vector<Piece> Pieces() const override;

 private:
  std::vector<Vec2> mPoints;
};

}  // namespace engine
