/*
 * Draws an image with the gradient material and keeps the two colours in that material's colour
 * table, keyed by shader property name.
 */
#include "app/ui/gradient_element.h"

namespace app {

GradientElement::GradientElement(const std::string& id) : RootElement(id) {
  image = AddComponent<engine::Image>();
  auto material = engine::LoadMaterial("Shaders/GradientShader");
  if (!material) {
    engine::Log::Error("Shader not found");
    return;
  }
  image->SetMaterial(material);
}

void GradientElement::SetMaterialColor(const char* name, engine::Color c) {
  const auto& m = image->material();
  // Without the material there is nowhere to keep a colour, so both setters do nothing.
  if (!m) return;
  m->colors[name] = c;
  // Writing to the table does not go through the image, so it is told to redraw.
  image->SetVerticesDirty();
}

void GradientElement::SetStartColor(engine::Color c) { SetMaterialColor("_StartColor", c); }
void GradientElement::SetEndColor(engine::Color c) { SetMaterialColor("_EndColor", c); }

}  // namespace app
