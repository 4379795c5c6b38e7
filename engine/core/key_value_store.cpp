#include "engine/core/key_value_store.h"

#include <nlohmann/json.hpp>

#include "engine/core/data_paths.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

KeyValueStore& KeyValueStore::Current() { return Engine::Get().Service<KeyValueStore>(); }

KeyValueStore::KeyValueStore() : KeyValueStore(DataPaths::DataDir() / "store.json") {}

KeyValueStore::KeyValueStore(std::filesystem::path file) : mFile(std::move(file)) { Load(); }

void KeyValueStore::Load() {
  std::string text;
  if (!ReadWholeFile(mFile, text)) return;
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Error("Key-value store is unreadable, starting empty: " + mFile.string());
    return;
  }
  for (auto& [k, v] : doc.items()) {
    Value val;
    if (v.is_number_integer()) {
      val.isInt = true;
      val.i = v.get<int32_t>();
    } else if (v.is_string()) {
      val.s = v.get<std::string>();
    } else {
      continue;
    }
    mValues[k] = val;
  }
}

void KeyValueStore::Save() const {
  nlohmann::json doc = nlohmann::json::object();
  for (auto& [k, v] : mValues) {
    if (v.isInt) doc[k] = v.i;
    else doc[k] = v.s;
  }
  WriteFileAtomically(mFile, doc.dump());
}

bool KeyValueStore::HasKey(const std::string& key) const { return mValues.count(key) > 0; }

int32_t KeyValueStore::GetInt(const std::string& key, int32_t fallback) const {
  auto it = mValues.find(key);
  return it != mValues.end() && it->second.isInt ? it->second.i : fallback;
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& fallback) const {
  auto it = mValues.find(key);
  return it != mValues.end() && !it->second.isInt ? it->second.s : fallback;
}

void KeyValueStore::SetInt(const std::string& key, int32_t value) {
  mValues[key] = Value{true, value, {}};
  Save();
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
  mValues[key] = Value{false, 0, value};
  Save();
}

void KeyValueStore::DeleteKey(const std::string& key) {
  if (mValues.erase(key)) Save();
}

void KeyValueStore::DeleteAll() {
  mValues.clear();
  Save();
}

}  // namespace engine
