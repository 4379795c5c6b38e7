#pragma once
// A sprite on the canvas, loaded by resource path, sizing itself to the sprite's texture.
#include <string>

#include "app/ui/content_mode_behaviour.h"
#include "app/ui/root_element.h"

namespace app {

class ImageElement : public RootElement {
 public:
  // An empty spriteName leaves a plain white 100 x 100 image.
  explicit ImageElement(const std::string& id, const std::string& spriteName = "");

  engine::Image* image = nullptr;

  // Loads the sprite; found: white, sized to texture x scale; missing: transparent and
  // "Not found <path>" logged. A content mode then re-fits the size.
  void SetSpriteName(const std::string& spriteName);
  void SetSprite(const engine::SpritePtr& sprite);
  void SetColor(engine::Color color);
  void SetUseSpriteMesh(bool u);
  void SetPreserveAspect(bool p);
  void SetRaycastTarget(bool r);
  void SetContentMode(ContentModeBehaviour::ContentMode contentMode);
  ContentModeBehaviour* contentModeBehaviour();
  void LayoutSubViews() override;

 protected:
  ContentModeBehaviour* mContentModeBehaviour = nullptr;

 private:
  void ApplySprite(const engine::SpritePtr& sprite, const std::string& notFoundLine);
};

}  // namespace app
