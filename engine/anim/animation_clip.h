#pragma once
// A keyed animation of a node and its children. Clip files are JSON:
//   {"length": 1.0, "loop": true,
//    "curves": [{"path": "Blade", "property": "rotation.z", "keys": [[0, 0], [1, 360]]},
//               {"path": "", "property": "color.a", "keys": [[0, 1], [0.5, 0]]},
//               {"path": "Glow", "property": "active", "keys": [[0, 1], [0.8, 0]]}]}
// `path` is a slash path of child names below the animated node ("" = the node itself).
// Properties: position.x|y|z, rotation.x|y|z (degrees), scale.x|y|z, color.r|g|b|a (the
// node's graphic or sprite renderer), active (0 or 1, held until the next key). Other
// values are linear between keys and hold their first and last key outside them.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/anim_json.h"

namespace engine {

class Node;

class AnimationClip {
 public:
  enum class Target { PositionX, PositionY, PositionZ, RotationX, RotationY, RotationZ, ScaleX, ScaleY, ScaleZ,
                      ColorR, ColorG, ColorB, ColorA, Active };
  struct Binding {
    std::string path;
    Target target;
    animjson::Curve keys;  // times in seconds
  };

  // Null (with a log line) when the file is missing or not a clip.
  static std::shared_ptr<AnimationClip> Load(const std::string& path);
  static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& j, const std::string& name);

  const std::string& name() const { return mName; }
  float length() const { return mLength; }
  bool loop() const { return mLoop; }
  const std::vector<Binding>& bindings() const { return mBindings; }

  // Poses `root` and its children at `time` seconds into the clip (wrapped when looping).
  void Sample(Node& root, float time) const;

 private:
  std::string mName;
  float mLength = 0;
  bool mLoop = false;
  std::vector<Binding> mBindings;
};

using AnimationClipPtr = std::shared_ptr<AnimationClip>;

}  // namespace engine
