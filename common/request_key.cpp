#include "common/request_key.h"

#include "common/crypto.h"

#include <algorithm>
#include <cctype>
#include <vector>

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
  // The time is a run of trailing digits: every split is a candidate, and the fitting one
  // nearest to the reader's clock wins. Candidates are tried nearest first, so a real key
  // costs one hash instead of one per split.
  auto distance = [near](std::int64_t v) { return v > near ? v - near : near - v; };
  std::vector<std::int64_t> candidates;
  for (std::size_t len = 1; len <= digits; ++len) {
    std::string_view t = key.substr(key.size() - len);
    if (t.size() > 1 && t[0] == '0') continue;  // decimal text has no leading zero
    // A 16-digit time would leave no hash at all, and such a key says nothing: never read it so.
    if (t.size() >= 16) continue;
    candidates.push_back(std::stoll(std::string(t)));
  }
  // Stable: of two candidates as near, the shorter one is tried first.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [&](std::int64_t a, std::int64_t b) { return distance(a) < distance(b); });
  for (std::int64_t value : candidates) {
    if (RequestKeyFor(value) == key) return value;
  }
  return std::nullopt;
}

}  // namespace common
