#include "app/ui/halo_element.h"

#include "app/ui/root_animation.h"

namespace app {

HaloElement::HaloElement() : RootElement("Halo") {
  rectTransform();
  light = std::make_shared<ImageElement>("Light", "Textures/light");
  light->SetAnchor({0.5f, 0.5f});
  light->SetRaycastTarget(false);
  light->SetParent(*this);
  light->AddComponent<Rotate>(engine::Vec3{0, 0, 0.5f})->StartAnimation();
}

}  // namespace app
