/*
 * Wraps the light template in a node of its own, centred and enlarged ten times in x and y.
 */
#include "app/ui/halo_element.h"

namespace app {

HaloElement::HaloElement() : RootElement("Halo") {
  rectTransform();
  halo = std::make_shared<TemplateElement>("Halo", "Animations/Light/LightPrefab");
  halo->SetAnchor({0.5f, 0.5f});
  halo->SetLocalScale({10, 10, 1});
  halo->SetParent(*this);
}

}  // namespace app
