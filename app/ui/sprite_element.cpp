/*
 * Draws a sprite through components that are fetched on demand and then remembered. The setters go
 * through spriteRenderer(), so the first one to need a renderer attaches it.
 */
#include "app/ui/sprite_element.h"

namespace app {

SpriteElement::SpriteElement(const std::string& id) : RootElement(id) {}

engine::SpriteRenderer* SpriteElement::spriteRenderer() {
  if (!mSpriteRenderer) {
    // A renderer already on the node is preferred, so a second one is not added beside it.
    mSpriteRenderer = GetComponent<engine::SpriteRenderer>();
    if (!mSpriteRenderer) mSpriteRenderer = AddComponent<engine::SpriteRenderer>();
  }
  return mSpriteRenderer;
}

engine::Rigidbody2D* SpriteElement::rigidbody2D() {
  if (!mRigidbody2D) {
    mRigidbody2D = GetComponent<engine::Rigidbody2D>();
    if (!mRigidbody2D) mRigidbody2D = AddComponent<engine::Rigidbody2D>();
  }
  return mRigidbody2D;
}

void SpriteElement::SetSpriteName(const std::string& spriteName) {
  auto sprite = engine::Sprite::Load(spriteName);
  // Checked before the renderer is asked for, so a missing sprite does not attach one.
  if (!sprite) {
    engine::Log::Error("Not found " + spriteName);
    return;
  }
  spriteRenderer()->SetSprite(sprite);
}

void SpriteElement::SetOrder(int o) { spriteRenderer()->SetSortingOrder(o); }
void SpriteElement::SetColor(engine::Color color) { spriteRenderer()->SetColor(color); }

}  // namespace app
