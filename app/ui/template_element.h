#pragma once
// An instantiated object template (effects: particles, lights, pieces). The element's own
// node always has the same name; `id` names the instance.
#include <string>

#include "app/ui/root_element.h"

namespace app {

class TemplateElement : public RootElement {
 public:
  TemplateElement(const std::string& id, const std::string& path);
  // The node built from the template; null when the template is missing.
  engine::NodePtr instance;
};

}  // namespace app
