#pragma once
// JSON text as it travels: nlohmann::ordered_json keeps member order, which the wire needs.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace common {

using Json = nlohmann::ordered_json;

// Compact JSON text (no white space between tokens). Invalid UTF-8 in texts is replaced by
// U+FFFD instead of throwing, so outside input can never abort a request.
std::string CompactJson(const Json& value);

// Parses JSON text; nothing when it is malformed (never throws).
std::optional<Json> ParseJson(std::string_view text);

}  // namespace common
