#pragma once
// Signed GETs: the query is written in ascending key order without URL encoding, and the
// salted SHA-256 of exactly the text that is sent rides along as the last parameter.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace common {

using QueryValue = std::variant<std::int64_t, std::string>;
using Query = std::map<std::string, QueryValue>;  // std::map: ascending key order

// Writes each character of `value` that occurs in `reserved` as "%" + at least two upper-case
// hex digits of its code ("+" becomes "%2B"); every other character is copied unchanged.
std::string UrlEncode(std::string_view value, std::string_view reserved);

// "k1=v1&k2=v2" in ascending key order, keys and values not encoded; "" for an empty query.
std::string QueryText(const Query& query);

// The signature of a relative path with its query appended ("p?a=1"):
// UrlEncode(Base64(SHA-256("/" + pathAndQuery + salt)), "+").
std::string GetSignature(std::string_view pathAndQuery, std::string_view salt);

// The relative target to request (append it to the base URL): "p?a=1&b=2&signature=S", or
// "p?signature=S" for an empty query.
std::string SignedGetTarget(std::string_view path, const Query& query, std::string_view salt);

struct SignedTarget {
  std::string path;                          // without the leading "/"
  std::map<std::string, std::string> query;  // raw texts as sent, signature removed
};

// Reads a request target as the server receives it ("/p?a=1&signature=S") and checks its
// signature under `salt`. Nothing (and *error set) when the signature is missing or wrong, or
// the query repeats a key.
std::optional<SignedTarget> VerifySignedTarget(std::string_view target, std::string_view salt,
                                               std::string* error = nullptr);

}  // namespace common
