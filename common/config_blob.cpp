/*
 * Wraps a configuration in two layers of JSON, AES-ECB and Base64, and unwraps it again. Opening
 * undoes the sealing steps in reverse order and stops at the first that fails, with a message
 * naming that step. Both directions must use the same key and the same "globalConfig" member name.
 */
#include "common/config_blob.h"

#include "common/crypto.h"

namespace common {

std::optional<std::string> SealConfigBlob(const Json& globalConfig, std::string_view aesKey) {
  Json outer = Json::object();
  // The configuration goes in as a string, not as a nested object: {"a":1} becomes
  // {"globalConfig":"{\"a\":1}"}, which is why opening parses twice.
  outer["globalConfig"] = CompactJson(globalConfig);
  std::optional<std::string> cipher = AesEcbEncrypt(aesKey, CompactJson(outer));
  if (!cipher) return std::nullopt;
  return Base64Encode(*cipher);
}

std::optional<Json> OpenConfigBlob(std::string_view systemConfig, std::string_view aesKey,
                                   std::string* error) {
  auto fail = [error](const char* what) -> std::optional<Json> {
    if (error) *error = what;
    return std::nullopt;
  };
  std::optional<std::string> cipher = Base64Decode(systemConfig);
  if (!cipher) return fail("systemConfig is not Base64");
  std::optional<std::string> plain = AesEcbDecrypt(aesKey, *cipher);
  if (!plain) return fail("systemConfig does not decrypt under the configuration key");
  std::optional<Json> outer = ParseJson(*plain);
  if (!outer || !outer->is_object()) return fail("systemConfig does not hold a JSON object");
  auto inner = outer->find("globalConfig");
  if (inner == outer->end() || !inner->is_string()) return fail("globalConfig is missing");
  std::optional<Json> config = ParseJson(inner->get<std::string>());
  if (!config) return fail("globalConfig does not hold JSON");
  return config;
}

}  // namespace common
