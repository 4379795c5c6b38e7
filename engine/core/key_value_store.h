#pragma once
// The small key-value store on the device: integer and text values by key, kept in one JSON
// file under the data folder and rewritten atomically on every change.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace engine {

class KeyValueStore {
 public:
  // The store of the current engine, at DataPaths::DataDir() / "store.json".
  static KeyValueStore& Current();

  explicit KeyValueStore(std::filesystem::path file);
  KeyValueStore();  // the default file

  bool HasKey(const std::string& key) const;
  int32_t GetInt(const std::string& key, int32_t fallback = 0) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  void SetInt(const std::string& key, int32_t value);
  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);
  void DeleteAll();
  const std::filesystem::path& file() const { return mFile; }

 private:
  struct Value {
    bool isInt = false;
    int32_t i = 0;
    std::string s;
  };
  void Load();
  void Save() const;
  std::filesystem::path mFile;
  std::map<std::string, Value> mValues;
};

}  // namespace engine
