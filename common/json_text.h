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

// Nesting that no message of ours comes near; deeper input is refused before it is built, since
// copying or writing a value recurses once per level.
inline constexpr std::size_t kMaxJsonDepth = 64;

// As ParseJson, but nothing when arrays and objects nest deeper than `maxDepth` (a top-level
// object is depth 1); *tooDeep (when given) then says so. Parsing never recurses.
std::optional<Json> ParseJsonLimited(std::string_view text, std::size_t maxDepth, bool* tooDeep = nullptr);

}  // namespace common
