#pragma once
// The global configuration travels as {"systemConfig": Base64(AES-ECB(key, {"globalConfig":
// "<configuration as JSON text>"}))}: the configuration object is itself JSON held in a text.

#include "common/json_text.h"

#include <optional>
#include <string>
#include <string_view>

namespace common {

// The "systemConfig" text for the configuration object `globalConfig` under `aesKey`.
// Nothing when the key is not an AES key.
std::optional<std::string> SealConfigBlob(const Json& globalConfig, std::string_view aesKey);

// The configuration object carried by a "systemConfig" text. Nothing (and *error set) when it
// is not Base64, does not decrypt, is not JSON, or lacks a text "globalConfig" holding JSON.
std::optional<Json> OpenConfigBlob(std::string_view systemConfig, std::string_view aesKey,
                                   std::string* error = nullptr);

}  // namespace common
