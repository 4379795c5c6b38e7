/*
 * Shows a sprite and decides who controls its size. Named and ready-made sprites both pass through
 * ApplySprite, which sets colour, sprite and size together. Once a content mode behaviour is
 * attached, it takes over the sizing and LayoutSubViews leaves the size alone.
 */
#include "app/ui/image_element.h"

namespace app {

ImageElement::ImageElement(const std::string& id, const std::string& spriteName) : RootElement(id) {
  image = AddComponent<engine::Image>();
  if (!spriteName.empty()) SetSpriteName(spriteName);
}

void ImageElement::ApplySprite(const engine::SpritePtr& sprite, const std::string& notFoundLine) {
  if (sprite && sprite->texture()) {
    // Undoes the transparency left by a failed load, but also any tint, so SetColor has to come
    // after the sprite is set.
    image->SetColor({1, 1, 1, 1});
    image->SetSprite(sprite);
    SetSize({sprite->texture()->width() * scale(), sprite->texture()->height() * scale()});
  } else {
    // The previous sprite (if any) stays, invisible.
    image->SetColor({1, 1, 1, 0});
    engine::Log::Error(notFoundLine);
  }
}

void ImageElement::SetSpriteName(const std::string& spriteName) {
  ApplySprite(engine::Sprite::Load(spriteName), "Not found " + spriteName);
  // ApplySprite has just set the plain texture size, so the fit has to be worked out again after
  // it.
  if (mContentModeBehaviour) mContentModeBehaviour->tranformer();
}

void ImageElement::SetSprite(const engine::SpritePtr& sprite) { ApplySprite(sprite, "Not found "); }

void ImageElement::SetColor(engine::Color color) { image->SetColor(color); }
void ImageElement::SetUseSpriteMesh(bool u) { image->SetUseSpriteMesh(u); }
void ImageElement::SetPreserveAspect(bool p) { image->SetPreserveAspect(p); }
void ImageElement::SetRaycastTarget(bool r) { image->SetRaycastTarget(r); }

void ImageElement::SetContentMode(ContentModeBehaviour::ContentMode contentMode) {
  // Only stores the mode; the size changes when the behaviour starts or at the next SetSpriteName.
  contentModeBehaviour()->SetContentMode(contentMode);
}

ContentModeBehaviour* ImageElement::contentModeBehaviour() {
  if (!mContentModeBehaviour) {
    // A behaviour already on the node is reused before a new one is added, so two do not compete
    // over the size.
    mContentModeBehaviour = GetComponent<ContentModeBehaviour>();
    if (!mContentModeBehaviour) mContentModeBehaviour = AddComponent<ContentModeBehaviour>();
  }
  return mContentModeBehaviour;
}

void ImageElement::LayoutSubViews() {
  const auto& sprite = image->sprite();
  if (sprite && sprite->texture() && !mContentModeBehaviour)
    SetSize({sprite->texture()->width() * scale(), sprite->texture()->height() * scale()});
}

}  // namespace app
