#pragma once
// A light effect behind a highlighted item (a won knife, a currency icon): scenes parent the
// item to the halo or place it over it. Its motion comes from the light template itself.
#include <memory>

#include "app/ui/root_element.h"
#include "app/ui/template_element.h"

namespace app {

class HaloElement : public RootElement {
 public:
  HaloElement();
  std::shared_ptr<TemplateElement> halo;
};

}  // namespace app
