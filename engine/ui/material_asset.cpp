/*
 * Turns a JSON asset into a Material. Trouble with the file or its shader name gives null, while a
 * malformed colour is dropped and the rest still load.
 */
#include "engine/ui/material_asset.h"

#include <nlohmann/json.hpp>

#include "engine/core/data_paths.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace engine {

std::shared_ptr<Material> LoadMaterial(const std::string& path) {
  auto file = Resources::Find(path, {".json"});
  if (!file) return nullptr;
  std::string text;
  if (!ReadWholeFile(*file, text)) return nullptr;
  // With exceptions turned off, malformed text yields a discarded value, which is_object() then
  // rejects.
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object() || !doc.contains("shader") || !doc["shader"].is_string()) {
    Log::Error("Unreadable shader settings " + file->string());
    return nullptr;
  }
  auto m = std::make_shared<Material>();
  m->shader = doc["shader"].get<std::string>();
  if (doc.contains("colors") && doc["colors"].is_object())
    for (auto& [name, v] : doc["colors"].items()) {
      if (!v.is_array() || v.size() != 4) continue;
      // All four entries are checked before conversion, because get<float>() throws on a string.
      bool numbers = true;
      for (auto& c : v) numbers = numbers && c.is_number();
      if (numbers) m->colors[name] = Color(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>());
    }
  return m;
}

}  // namespace engine
