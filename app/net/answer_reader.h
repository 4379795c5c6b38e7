#pragma once
// Reading members of server answers. A member counts as present when it exists and is not
// JSON null; conversions never throw, whatever the server sent.
#include <cstdint>
#include <optional>
#include <string>

#include "app/platform/json.h"

namespace app::answer {

// The member when the answer is an object holding it with a value other than null.
const Json* Member(const Json& object, const char* key);
bool Has(const Json& object, const char* key);

// Lenient conversions: a number, or a text holding a number, truncated toward zero;
// anything else gives 0.
int32_t ToInt(const Json& value);
int64_t ToLong(const Json& value);
// true/false; a number is true when not 0; a text "true"/"false" (any case) or a number.
bool ToBool(const Json& value);
// A text as it is, a number as its decimal text, a boolean as "true"/"false"; else "".
std::string ToText(const Json& value);
// Sets `field` to the member's text when the member is present; leaves it as it was if not.
void ReadText(const Json& object, const char* key, std::optional<std::string>& field);
// Strict 32-bit decimal: a whole JSON number, or a text of digits with an optional sign and
// surrounding white space. Nothing for anything else, or out of range.
std::optional<int32_t> ToStrictInt(const Json& value);

// The date text "dd/M/yyyy" of a Unix time in local time (offset of 1 January 1970, as the
// device's calendar conversions do).
std::string DateText(int64_t unixSeconds);

}  // namespace app::answer
