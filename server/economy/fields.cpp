/*
 * Turns JSON members and query texts into typed values and refuses whatever does not fit, so
 * callers need no type checks of their own. IntField passes text members on to ParseIntText, which
 * holds both forms to the same signed 64-bit range.
 */
#include "server/economy/fields.h"

#include <charconv>
#include <limits>

namespace server::economy {

std::int64_t ParseIntText(const std::string& text) {
  std::int64_t value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  // from_chars accepts a leading minus but no plus, so a plus is stepped over here.
  if (begin != end && *begin == '+') ++begin;
  auto [ptr, ec] = std::from_chars(begin, end, value);
  // Overflow sets ec, and trailing text, as in "12x", leaves ptr short of end.
  if (ec != std::errc() || ptr != end || begin == end) Refuse(codes::kBadRequest);
  return value;
}

bool WithinSeconds(std::int64_t t, std::int64_t now, std::int64_t window) {
  // `now` and `window` are ours and small; only `t` comes from outside.
  return t >= now - window && t <= now + window;
}

std::int64_t PageOffset(std::int64_t pageNum, std::int64_t pageSize) {
  // The bounds are checked before multiplying; the largest offset is 999999 * 200 = 199999800.
  if (pageNum < 1 || pageNum > kMaxPageNum || pageSize < 1 || pageSize > kMaxPageSize) Refuse(codes::kBadRequest);
  return (pageNum - 1) * pageSize;
}

std::int64_t IntField(const common::Json& data, const char* name) {
  auto it = data.find(name);
  if (it == data.end()) Refuse(codes::kBadRequest);
  // A number above the 64-bit signed range arrives as unsigned: it would wrap, so refuse it.
  if (it->is_number_unsigned() && it->get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max()) {
    Refuse(codes::kBadRequest);
  }
  // This test also holds for unsigned numbers, so the range check above must come first.
  if (it->is_number_integer()) return it->get<std::int64_t>();
  if (it->is_string()) return ParseIntText(it->get<std::string>());
  Refuse(codes::kBadRequest);
}

std::string TextField(const common::Json& data, const char* name, std::size_t maxLength) {
  auto it = data.find(name);
  if (it == data.end() || !it->is_string()) Refuse(codes::kBadRequest);
  std::string text = it->get<std::string>();
  if (text.size() > maxLength) Refuse(codes::kBadRequest);
  return text;
}

bool BoolField(const common::Json& data, const char* name, bool fallback) {
  auto it = data.find(name);
  // A null counts as absent. A text such as "true" or a fraction such as 1.5 is refused rather
  // than replaced by the fallback.
  if (it == data.end() || it->is_null()) return fallback;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_number_integer()) return it->get<std::int64_t>() != 0;
  Refuse(codes::kBadRequest);
}

}  // namespace server::economy
