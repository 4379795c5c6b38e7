#pragma once
// A light effect drawn behind a highlighted item (a won weapon, a currency icon): soft rays
// turning slowly. Scenes parent the item to the halo or place it over it.
#include <memory>

#include "app/ui/image_element.h"
#include "app/ui/root_element.h"

namespace app {

class HaloElement : public RootElement {
 public:
  HaloElement();
  std::shared_ptr<ImageElement> light;  // "Light", centred, behind the halo's other children
};

}  // namespace app
