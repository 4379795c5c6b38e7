#include "common/request_key.h"

#include "common/crypto.h"

#include <cctype>

namespace common {

std::string RequestKeyFor(std::int64_t unixSeconds) {
  std::string t = std::to_string(unixSeconds);
  std::string m = Md5HexUpper(t);
  std::size_t take = t.size() < 16 ? 16 - t.size() : 0;
  std::string key = m.substr(m.size() - take);
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key + t;
}

std::optional<std::int64_t> RequestKeyTime(std::string_view key, std::int64_t near) {
  if (key.size() != 16) return std::nullopt;
  std::size_t digits = 0;
  while (digits < key.size() && std::isdigit(static_cast<unsigned char>(key[key.size() - 1 - digits]))) {
    ++digits;
  }
  // The time is a run of trailing digits: try every split and keep the fitting time nearest
  // to the reader's clock.
  std::optional<std::int64_t> best;
  for (std::size_t len = 1; len <= digits; ++len) {
    std::string_view t = key.substr(key.size() - len);
    if (t.size() > 1 && t[0] == '0') continue;  // decimal text has no leading zero
    // A 16-digit time would leave no hash at all, and such a key says nothing: never read it so.
    if (t.size() >= 16) continue;
    std::int64_t value = std::stoll(std::string(t));
    if (RequestKeyFor(value) != key) continue;
    auto distance = [near](std::int64_t v) { return v > near ? v - near : near - v; };
    if (!best || distance(value) < distance(*best)) best = value;
  }
  return best;
}

}  // namespace common
