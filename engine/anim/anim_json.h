#pragma once
// Reading helpers shared by the animation file formats (clips, controllers, particle
// templates, skeletons). Every reader tolerates missing members: the default stays.
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace engine::animjson {

// The JSON document at a resource path (".json"), or null (with a log line) when the file is
// missing or not JSON. `what` names the kind of file in the log line. Documents are read once
// per engine and kept: templates and clips are instantiated again at every level.
std::shared_ptr<const nlohmann::json> LoadResource(const std::string& path, const char* what);

float Num(const nlohmann::json& j, const char* key, float def);
bool Flag(const nlohmann::json& j, const char* key, bool def);
std::string Str(const nlohmann::json& j, const char* key, const std::string& def = "");
Vec2 ReadVec2(const nlohmann::json& j, Vec2 def);
Vec3 ReadVec3(const nlohmann::json& j, Vec3 def);
// [r, g, b] or [r, g, b, a] as fractions, or "#rrggbb[aa]".
Color ReadColor(const nlohmann::json& j, Color def);

// A value drawn between two bounds: a number, or [min, max].
struct Range {
  float min = 0, max = 0;
  float Pick() const;
};
Range ReadRange(const nlohmann::json& j, Range def);

// A piecewise-linear curve over 0..1 (size over lifetime, keyed values); [[t, v], ...].
struct Curve {
  std::vector<std::pair<float, float>> keys;
  bool empty() const { return keys.empty(); }
  float Evaluate(float t, float def = 1) const;
};
Curve ReadCurve(const nlohmann::json& j);

// Colours keyed over 0..1: [[t, [r, g, b, a]], ...].
struct Gradient {
  std::vector<std::pair<float, Color>> keys;
  bool empty() const { return keys.empty(); }
  Color Evaluate(float t) const;
};
Gradient ReadGradient(const nlohmann::json& j);

}  // namespace engine::animjson
