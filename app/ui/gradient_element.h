#pragma once
// A rectangle filled by a two-colour gradient ("Shaders/GradientShader").
#include <memory>
#include <string>

#include "app/ui/root_element.h"

namespace app {

class GradientElement : public RootElement {
 public:
  // Without the shader ("Shader not found") it stays a plain white rectangle.
  explicit GradientElement(const std::string& id);

  engine::Image* image = nullptr;

  void SetStartColor(engine::Color c);
  void SetEndColor(engine::Color c);

 private:
  void SetMaterialColor(const char* name, engine::Color c);
};

}  // namespace app
