#pragma once
// A sprite in the 2-D world (the game scene), with an optional 2-D rigid body.
#include <string>

#include "app/ui/root_element.h"

namespace app {

class SpriteElement : public RootElement {
 public:
  // Draws nothing until a sprite is set.
  explicit SpriteElement(const std::string& id);

  // The renderer, found on the node or added on first use.
  engine::SpriteRenderer* spriteRenderer();
  void SetSpriteRenderer(engine::SpriteRenderer* renderer) { mSpriteRenderer = renderer; }
  // The body, found on the node or added on first use.
  engine::Rigidbody2D* rigidbody2D();

  // A missing sprite logs "Not found <path>" and changes nothing.
  void SetSpriteName(const std::string& spriteName);
  void SetOrder(int o);
  void SetColor(engine::Color color);

 protected:
  engine::SpriteRenderer* mSpriteRenderer = nullptr;
  engine::Rigidbody2D* mRigidbody2D = nullptr;
};

}  // namespace app
