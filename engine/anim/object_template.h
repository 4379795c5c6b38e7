#pragma once
// Object templates: a node tree described in JSON, instantiated at run time (effects such
// as particles, lights, pieces of a broken target).
//   {"name": "Hit", "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1],
//    "active": true,
//    "components": {"particleSystem": {particle settings, see particle_system.h},
//                   "animator": "Animations/Light/light",
//                   "sprite": {"path": "Textures/light", "order": 1, "color": [1, 1, 1, 1]}},
//    "children": [{...the same...}]}
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/node.h"

namespace engine {

class ObjectTemplate {
 public:
  // Builds the template at a resource path under `parent` (null: a top-level node of the
  // active scene). Null, with "Not found " and the path logged, when there is none.
  static NodePtr Instantiate(const std::string& path, Node* parent);
  static NodePtr FromJson(const nlohmann::json& j, Node* parent, const std::string& source);
};

}  // namespace engine
