#pragma once
// The per-request AES key of encrypted POSTs: derived from the clock, so the server can check
// that a key it unwraps was made the way the app makes it and when.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace common {

// K = the last (16 - length of T) characters of MD5(T) in lower case, followed by T, where T
// is `unixSeconds` as decimal text. A 10-digit T gives 6 hex digits + T (16 characters).
std::string RequestKeyFor(std::int64_t unixSeconds);

// Reads a key back: when `key` is exactly what RequestKeyFor makes for some time, returns that
// time, otherwise nothing. Keys are ambiguous (the hash part may end in digits, so a longer
// time can fit as well); of all times that fit, the one closest to `near` (the reader's clock)
// is returned.
std::optional<std::int64_t> RequestKeyTime(std::string_view key, std::int64_t near);

}  // namespace common
