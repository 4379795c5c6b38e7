#pragma once
// The collision outline of a sprite: the convex hull of its opaque pixels, in sprite units
// (pixels / pixels-per-unit, origin at the pivot), with corners closer than a quarter pixel
// to the line of their neighbours dropped.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/media/sprite.h"

namespace engine {

class SpriteOutline {
 public:
  // rgba: width * height * 4 bytes, rows top first. pivot: fraction of the size from the
  // bottom-left corner. No opaque pixel (or bad input) gives an empty outline.
  static std::vector<Vec2> FromPixels(const uint8_t* rgba, int width, int height, Vec2 pivot,
                                      float pixelsPerUnit, float alphaThreshold = 0.5f);
  // The outline of a sprite's rectangle of its texture, with its pivot and pixels per unit;
  // traced once per picture (and revision of it) in an engine, then remembered.
  static std::vector<Vec2> FromSprite(const Sprite& sprite, float alphaThreshold = 0.5f);

 private:
  static std::vector<Vec2> Trace(const Sprite& sprite, float alphaThreshold);
};

}  // namespace engine
