#pragma once
// Reading an operation's fields from outside input: a missing or mistyped field is a refusal
// (400, REQUEST.INVALID), never an exception of the JSON library.

#include "common/json_text.h"
#include "server/api_error.h"

#include <cstdint>
#include <string>

namespace server::economy {

// Integer member `name`; a JSON number or a text holding a decimal integer.
std::int64_t IntField(const common::Json& data, const char* name);

// Text member `name`, at most `maxLength` bytes.
std::string TextField(const common::Json& data, const char* name, std::size_t maxLength);

// Boolean member `name`; `fallback` when absent. Numbers read as "not zero".
bool BoolField(const common::Json& data, const char* name, bool fallback);

// A decimal text as an integer (query values); refuses anything else.
std::int64_t ParseIntText(const std::string& text);

// True when `t` lies within `window` seconds of `now`, for any `t` (no arithmetic on `t` that
// can overflow: outside times may be anything a 64-bit number holds).
bool WithinSeconds(std::int64_t t, std::int64_t now, std::int64_t window);

// The highest page number a list accepts: far beyond any real list, and small enough that
// the row offset cannot overflow.
inline constexpr std::int64_t kMaxPageNum = 1000000;
inline constexpr std::int64_t kMaxPageSize = 200;

// The row offset of page `pageNum` (from 1) of `pageSize` rows; refuses REQUEST.INVALID
// outside 1..kMaxPageNum and 1..kMaxPageSize.
std::int64_t PageOffset(std::int64_t pageNum, std::int64_t pageSize);

}  // namespace server::economy
