#pragma once
// A sprite: a rectangle of a texture with a pivot, pixels per unit and slice borders.
// Loaded by resource path ("Textures/back"): the PNG plus an optional sidecar
// "<path>.sprite.json" of the form
//   {"pivot": [0.5, 0.5], "pixelsPerUnit": 100, "border": [left, bottom, right, top]}
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/rect_transform.h"
#include "engine/media/texture.h"

namespace engine {

struct SpriteBorder {
  float left = 0, bottom = 0, right = 0, top = 0;  // pixels
  bool any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
};

class Sprite {
 public:
  Sprite(TexturePtr texture, Rect pixelRect, Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100,
         SpriteBorder border = {});
  // The sprite at a resource path; null if there is none. Textures are cached per engine.
  static std::shared_ptr<Sprite> Load(const std::string& path);
  // A whole texture as a sprite (downloaded pictures).
  static std::shared_ptr<Sprite> FromTexture(TexturePtr texture, float pixelsPerUnit = 100);

  const TexturePtr& texture() const { return mTexture; }
  Rect rect() const { return mRect; }           // in texture pixels, y up from the bottom
  Vec2 pivot() const { return mPivot; }         // fraction of rect
  float pixelsPerUnit() const { return mPixelsPerUnit; }
  SpriteBorder border() const { return mBorder; }
  const std::string& name() const { return mName; }
  void SetName(std::string n) { mName = std::move(n); }
  // Size in world units (rect / pixelsPerUnit).
  Vec2 worldSize() const { return {mRect.width / mPixelsPerUnit, mRect.height / mPixelsPerUnit}; }

 private:
  TexturePtr mTexture;
  Rect mRect;
  Vec2 mPivot;
  float mPixelsPerUnit;
  SpriteBorder mBorder;
  std::string mName;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace engine
