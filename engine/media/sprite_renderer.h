#pragma once
// Draws a sprite in the 2-D world, through the scene's camera. Higher sorting orders draw
// above lower ones; equal orders draw in tree order.
#include "engine/core/component.h"
#include "engine/media/sprite.h"

namespace engine {

class SpriteRenderer : public Component {
 public:
  const SpritePtr& sprite() const { return mSprite; }
  void SetSprite(SpritePtr s) { mSprite = std::move(s); }
  Color color() const { return mColor; }
  void SetColor(Color c) { mColor = c; }
  int sortingOrder() const { return mOrder; }
  void SetSortingOrder(int o) { mOrder = o; }
  bool flipX() const { return mFlipX; }
  void SetFlipX(bool f) { mFlipX = f; }

 private:
  SpritePtr mSprite;
  Color mColor;
  int mOrder = 0;
  bool mFlipX = false;
};

}  // namespace engine
