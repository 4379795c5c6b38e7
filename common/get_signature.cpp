/*
 * Builds and checks request targets whose last query parameter is a salted hash of the text before
 * it. SignedGetTarget joins path and query, has GetSignature hash the result and appends the
 * signature; VerifySignedTarget cuts the same text out of a received target and hashes it again,
 * so both ends must work on identical bytes. A built target has no leading slash while a received
 * one must have it; GetSignature puts the slash in front for both.
 */
#include "common/get_signature.h"

#include "common/crypto.h"

#include <cstdio>

namespace common {
namespace {

void SetError(std::string* error, const char* what) {
  if (error) *error = what;
}

}  // namespace

std::string UrlEncode(std::string_view value, std::string_view reserved) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    if (reserved.find(c) == std::string_view::npos) {
      out.push_back(c);
      continue;
    }
    // Without the cast a negative char would widen and print as FFFFFFxx instead of two digits.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%%%02X", static_cast<unsigned char>(c));
    out += buffer;
  }
  return out;
}

std::string QueryText(const Query& query) {
  std::string out;
  for (const auto& [key, value] : query) {
    if (!out.empty()) out.push_back('&');
    out += key;
    out.push_back('=');
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
      out += std::to_string(*number);
    } else {
      out += std::get<std::string>(value);
    }
  }
  return out;
}

std::string GetSignature(std::string_view pathAndQuery, std::string_view salt) {
  std::string raw = "/";
  raw += pathAndQuery;
  raw += salt;
  return UrlEncode(Sha256Base64(raw), "+");
}

std::string SignedGetTarget(std::string_view path, const Query& query, std::string_view salt) {
  std::string target(path);
  std::string text = QueryText(query);
  // The separator before "signature" is not hashed: path p with a=1 signs "p?a=1", and with an
  // empty query just "p".
  if (!text.empty()) target += "?" + text;
  std::string signature = GetSignature(target, salt);
  target += text.empty() ? "?signature=" : "&signature=";
  target += signature;
  return target;
}

std::optional<SignedTarget> VerifySignedTarget(std::string_view target, std::string_view salt,
                                               std::string* error) {
  if (target.empty() || target[0] != '/') {
    SetError(error, "target does not start with /");
    return std::nullopt;
  }
  // The signature is the last parameter; what comes before it is what was signed.
  std::size_t at = target.rfind("signature=");
  // Rejects a match inside a longer name such as "mysignature=". Since the target starts with a
  // slash, passing also means `at` is at least 2, so `at - 2` below cannot wrap.
  if (at == std::string_view::npos || at == 0 || (target[at - 1] != '?' && target[at - 1] != '&')) {
    SetError(error, "signature is missing");
    return std::nullopt;
  }
  std::string_view signature = target.substr(at + 10);
  // For "/p?a=1&signature=S", `at` is 7, so five characters from index 1 give "p?a=1".
  std::string_view signedText = target.substr(1, at - 2);  // without "/" and the separator
  if (signature.find('&') != std::string_view::npos) {
    SetError(error, "signature is not the last parameter");
    return std::nullopt;
  }
  // Compared in encoded form: a signature sent with a bare + instead of %2B does not match.
  if (!ConstantTimeEquals(signature, GetSignature(signedText, salt))) {
    SetError(error, "signature is wrong");
    return std::nullopt;
  }
  SignedTarget out;
  std::size_t question = signedText.find('?');
  out.path = std::string(signedText.substr(0, question));
  if (question == std::string_view::npos) return out;
  std::string_view rest = signedText.substr(question + 1);
  while (!rest.empty()) {
    std::size_t amp = rest.find('&');
    std::string_view pair = rest.substr(0, amp);
    std::size_t eq = pair.find('=');
    std::string key(pair.substr(0, eq));
    // Only the first = splits, so "a=b=c" gives key a and value "b=c"; a pair without = gets an
    // empty value.
    std::string value = eq == std::string_view::npos ? "" : std::string(pair.substr(eq + 1));
    if (!out.query.emplace(std::move(key), std::move(value)).second) {
      SetError(error, "query repeats a key");
      return std::nullopt;
    }
    if (amp == std::string_view::npos) break;
    rest = rest.substr(amp + 1);
  }
  return out;
}

}  // namespace common
