/*
 * Reads values from JSON answers whose types may vary, such as a number sent as text. Member finds
 * a field and treats a missing one and a null one alike; Has and ReadText build on it. ToInt,
 * ToLong and ToBool share AsNumber and fall back to 0 or false when nothing can be read, while
 * ToStrictInt returns nullopt, so its caller can tell bad input from zero. DateText stands apart
 * and formats a time as a day.
 */
#include "app/net/answer_reader.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "app/platform/engine.h"

namespace app::answer {

const Json* Member(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  // Points into object, so it must not be used after object changes or goes.
  return &*it;
}

bool Has(const Json& object, const char* key) { return Member(object, key) != nullptr; }

namespace {

// A number read from a text, the way a lenient reader does: leading/trailing blanks allowed,
// the whole text must be the number.
std::optional<double> NumberInText(const std::string& s) {
  const char* begin = s.c_str();
  char* end = nullptr;
  double d = std::strtod(begin, &end);
  if (end == begin) return std::nullopt;
  while (*end && std::isspace(static_cast<unsigned char>(*end))) ++end;
  if (*end) return std::nullopt;
  // strtod also accepts "inf" and "nan" and turns "1e999" into infinity.
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

std::optional<double> AsNumber(const Json& v) {
  if (v.is_number_integer()) return static_cast<double>(v.get<int64_t>());
  if (v.is_number_unsigned()) return static_cast<double>(v.get<uint64_t>());
  if (v.is_number_float()) return v.get<double>();
  if (v.is_string()) return NumberInText(v.get_ref<const std::string&>());
  return std::nullopt;
}

template <class T>
T Truncated(double d) {
  d = std::trunc(d);
  // The largest int64_t rounds up to 2^63 as a double, which doesn't fit the type, so equality
  // must clamp too. In range, 3.9 gives 3 and -3.9 gives -3.
  if (d >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  if (d <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  return static_cast<T>(d);
}

}  // namespace

int32_t ToInt(const Json& value) {
  if (value.is_number_integer() && !value.is_number_unsigned()) {
    int64_t i = value.get<int64_t>();
    // A value out of range goes on to the clamp below: -3000000000 gives INT32_MIN.
    if (i >= INT32_MIN && i <= INT32_MAX) return static_cast<int32_t>(i);
  }
  auto d = AsNumber(value);
  return d ? Truncated<int32_t>(*d) : 0;
}

int64_t ToLong(const Json& value) {
  if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<int64_t>();
  if (value.is_string()) {
    // Whole 64-bit numbers in texts keep every digit.
    const std::string& s = value.get_ref<const std::string&>();
    char* end = nullptr;
    // strtoll leaves an old errno in place on success, so it is cleared first. "1.5" stops at the
    // point and falls through to give 1.
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (end != s.c_str() && errno == 0) {
      while (*end && std::isspace(static_cast<unsigned char>(*end))) ++end;
      if (!*end) return v;
    }
  }
  auto d = AsNumber(value);
  return d ? Truncated<int64_t>(*d) : 0;
}

bool ToBool(const Json& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_string()) {
    std::string s = value.get<std::string>();
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (s == "true") return true;
    if (s == "false") return false;
  }
  // "0" gives false and "2" true; a text that is neither word nor number gives false.
  auto d = AsNumber(value);
  return d && *d != 0;
}

std::string ToText(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number() || value.is_boolean()) return value.dump();
  return "";
}

void ReadText(const Json& object, const char* key, std::optional<std::string>& field) {
  // A missing or null key leaves field as it was.
  if (auto* v = Member(object, key)) field = ToText(*v);
}

std::optional<int32_t> ToStrictInt(const Json& value) {
  if (value.is_number_integer()) {
    if (value.is_number_unsigned()) {
      uint64_t u = value.get<uint64_t>();
      if (u > static_cast<uint64_t>(INT32_MAX)) return std::nullopt;
      return static_cast<int32_t>(u);
    }
    int64_t i = value.get<int64_t>();
    if (i < INT32_MIN || i > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(i);
  }
  if (!value.is_string()) return std::nullopt;
  const std::string& s = value.get_ref<const std::string&>();
  size_t i = 0, n = s.size();
  while (i < n && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  while (n > i && std::isspace(static_cast<unsigned char>(s[n - 1]))) --n;
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = i;
  while (digits < n && std::isdigit(static_cast<unsigned char>(s[digits]))) ++digits;
  // Refuses an empty text, a lone sign and "7.0"; " +42 " passes.
  if (digits == i || digits != n) return std::nullopt;
  errno = 0;
  long long v = std::strtoll(s.c_str(), nullptr, 10);
  if (errno != 0 || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(v);
}

std::string DateText(int64_t unixSeconds) {
  // The offset is added first so that gmtime_r, which works in UTC, yields local fields.
  int64_t local = unixSeconds + engine::Clock::Current().LocalOffsetSecondsAt(0);
  std::time_t t = static_cast<std::time_t>(local);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buffer[32];
  // tm_mon counts from 0 and tm_year from 1900; the month isn't padded, so 86400 with no offset
  // gives "02/1/1970".
  std::snprintf(buffer, sizeof buffer, "%02d/%d/%04d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
  return buffer;
}

}  // namespace app::answer
