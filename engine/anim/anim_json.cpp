/*
 * Loads JSON documents through a cache held by the engine and turns their members into numbers,
 * vectors, colours, ranges, curves and gradients. The readers take a default and fall back to it
 * when a value is missing or of the wrong type, so callers need no checks of their own. Curves and
 * gradients are sorted by time while being read, and their evaluation depends on that order.
 */
#include "engine/anim/anim_json.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"

namespace engine::animjson {

namespace {
// Parsed documents by file (not by resource path: the asset folder can change).
struct DocumentCache {
  std::map<std::filesystem::path, std::shared_ptr<const nlohmann::json>> byFile;
};
}  // namespace

// Finds the file first and then looks it up in the cache, so two resource paths that lead to the
// same file share one document. Failures are not cached: a missing or bad file is tried and logged
// again at the next call.
std::shared_ptr<const nlohmann::json> LoadResource(const std::string& path, const char* what) {
  auto file = Resources::Find(path, {".json"});
  if (!file) {
    Log::Error(std::string("Not found ") + path);
    return nullptr;
  }
  auto& cache = Engine::Get().Service<DocumentCache>();
  if (auto it = cache.byFile.find(*file); it != cache.byFile.end()) return it->second;
  std::ifstream in(*file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  // Exceptions are turned off here, so bad text gives a discarded value, which the next check
  // catches along with documents whose root is not an object.
  auto doc = nlohmann::json::parse(ss.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Error(std::string("Bad ") + what + " file " + path);
    return nullptr;
  }
  auto kept = std::make_shared<const nlohmann::json>(std::move(doc));
  cache.byFile.emplace(*file, kept);
  return kept;
}

float Num(const nlohmann::json& j, const char* key, float def) {
  if (!j.is_object()) return def;
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<float>() : def;
}

bool Flag(const nlohmann::json& j, const char* key, bool def) {
  if (!j.is_object()) return def;
  auto it = j.find(key);
  return it != j.end() && it->is_boolean() ? it->get<bool>() : def;
}

std::string Str(const nlohmann::json& j, const char* key, const std::string& def) {
  if (!j.is_object()) return def;
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : def;
}

// Falls back per element, so a short array keeps the default for the rest: [5] read as a Vec3 with
// default (1, 1, 1) gives (5, 1, 1).
static float At(const nlohmann::json& a, size_t i, float def) {
  return i < a.size() && a[i].is_number() ? a[i].get<float>() : def;
}

Vec2 ReadVec2(const nlohmann::json& j, Vec2 def) {
  if (!j.is_array()) return def;
  return {At(j, 0, def.x), At(j, 1, def.y)};
}

Vec3 ReadVec3(const nlohmann::json& j, Vec3 def) {
  if (!j.is_array()) return def;
  return {At(j, 0, def.x), At(j, 1, def.y), At(j, 2, def.z)};
}

// An array without a fourth number gets alpha 1, not the default's alpha. In text the '#' is
// optional: "#ff8000" gives red 255/255 = 1, green 128/255 = about 0.5, blue 0 and alpha 1.
Color ReadColor(const nlohmann::json& j, Color def) {
  if (j.is_array()) return {At(j, 0, def.r), At(j, 1, def.g), At(j, 2, def.b), At(j, 3, 1)};
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (!s.empty() && s[0] == '#') s = s.substr(1);
    if (s.size() != 6 && s.size() != 8) return def;
    auto byte = [&](size_t i) { return std::stoi(s.substr(i, 2), nullptr, 16) / 255.0f; };
    // stoi throws when a pair does not begin with a number; the whole colour then becomes the
    // default.
    try {
      return {byte(0), byte(2), byte(4), s.size() == 8 ? byte(6) : 1.0f};
    } catch (...) {
      return def;
    }
  }
  return def;
}

// Equal bounds return at once and draw nothing from the random generator.
float Range::Pick() const { return min == max ? min : Random::Range(min, max); }

// A single number becomes both bounds, so Pick gives exactly that number. An array with fewer than
// two elements counts as missing.
Range ReadRange(const nlohmann::json& j, Range def) {
  if (j.is_number()) return {j.get<float>(), j.get<float>()};
  if (j.is_array() && j.size() >= 2) return {At(j, 0, def.min), At(j, 1, def.max)};
  return def;
}

Curve ReadCurve(const nlohmann::json& j) {
  Curve c;
  if (!j.is_array()) return c;
  for (auto& k : j)
    if (k.is_array() && k.size() >= 2 && k[0].is_number() && k[1].is_number())
      c.keys.emplace_back(k[0].get<float>(), k[1].get<float>());
  // Pairs sort by time and then by value, so keys that share a time end up in rising order of
  // value.
  std::sort(c.keys.begin(), c.keys.end());
  return c;
}

float Curve::Evaluate(float t, float def) const {
  if (keys.empty()) return def;
  if (t <= keys.front().first) return keys.front().second;
  for (size_t i = 1; i < keys.size(); ++i)
    if (t <= keys[i].first) {
      auto [t0, v0] = keys[i - 1];
      auto [t1, v1] = keys[i];
      float f = t1 > t0 ? (t - t0) / (t1 - t0) : 1;
      return v0 + (v1 - v0) * f;
    }
  return keys.back().second;
}

Gradient ReadGradient(const nlohmann::json& j) {
  Gradient g;
  if (!j.is_array()) return g;
  // A key with a valid time but an unreadable colour is kept with the default Color.
  for (auto& k : j)
    if (k.is_array() && k.size() >= 2 && k[0].is_number()) g.keys.emplace_back(k[0].get<float>(), ReadColor(k[1], {}));
  std::sort(g.keys.begin(), g.keys.end(), [](auto& a, auto& b) { return a.first < b.first; });
  return g;
}

// Follows the same search as Curve::Evaluate, blending the four channels separately, alpha
// included.
Color Gradient::Evaluate(float t) const {
  if (keys.empty()) return {};
  if (t <= keys.front().first) return keys.front().second;
  for (size_t i = 1; i < keys.size(); ++i)
    if (t <= keys[i].first) {
      auto& [t0, c0] = keys[i - 1];
      auto& [t1, c1] = keys[i];
      float f = t1 > t0 ? (t - t0) / (t1 - t0) : 1;
      return {c0.r + (c1.r - c0.r) * f, c0.g + (c1.g - c0.g) * f, c0.b + (c1.b - c0.b) * f, c0.a + (c1.a - c0.a) * f};
    }
  return keys.back().second;
}

}  // namespace engine::animjson
