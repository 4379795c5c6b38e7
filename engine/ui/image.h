#pragma once
// Draws a sprite over its node's rectangle: stretched (simple) or 9-sliced with the sprite's
// borders, whose size on screen is border pixels x (canvas reference pixels per unit /
// sprite pixels per unit).
#include "engine/media/sprite.h"
#include "engine/ui/graphic.h"

namespace engine {

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };

  const SpritePtr& sprite() const { return mSprite; }
  void SetSprite(SpritePtr s);
  Type type() const { return mType; }
  void SetType(Type t);
  bool preserveAspect() const { return mPreserveAspect; }
  void SetPreserveAspect(bool p);
  bool useSpriteMesh() const { return mUseSpriteMesh; }
  void SetUseSpriteMesh(bool u);
  bool fillCenter() const { return mFillCenter; }
  void SetFillCenter(bool f);
  float pixelsPerUnitMultiplier() const { return mPpuMultiplier; }
  void SetPixelsPerUnitMultiplier(float m);

  TexturePtr mainTexture() const override;
  void PopulateMesh(UIMesh& mesh) override;
  // The sprite's native size in canvas units (texture pixels), or (0, 0) without a sprite.
  Vec2 NativeSize() const;

 private:
  SpritePtr mSprite;
  Type mType = Type::Simple;
  bool mPreserveAspect = false;
  bool mUseSpriteMesh = false;
  bool mFillCenter = true;
  float mPpuMultiplier = 1;
};

}  // namespace engine
