#pragma once
// Shader settings stored as assets: "<path>.json" of the form
//   {"shader": "gradient", "colors": {"_StartColor": [r, g, b, a], "_EndColor": [r, g, b, a]}}
// Every load returns a new material, so graphics can change their copy freely.
#include <memory>
#include <string>

#include "engine/ui/graphic.h"

namespace engine {

// Null when there is no such asset or it is not a shader description.
std::shared_ptr<Material> LoadMaterial(const std::string& path);

}  // namespace engine
