/*
 * Instantiates a template under the element's own node and renames the instance when id is not
 * empty.
 */
#include "app/ui/template_element.h"

namespace app {

TemplateElement::TemplateElement(const std::string& id, const std::string& path) : RootElement("TemplateElement") {
  instance = engine::ObjectTemplate::Instantiate(path, gameObject.get());
  if (instance && !id.empty()) instance->SetName(id);
}

}  // namespace app
