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

}  // namespace server::economy
