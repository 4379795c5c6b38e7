/*
 * Issues and checks signed three-part tokens. MakeIdentityToken writes the claims as compact JSON,
 * signs the encoded header and claims joined by a dot, and appends the encoded signature.
 * VerifyIdentityToken goes the other way in a fixed order: size and shape, algorithm, signature,
 * and only then the claims, which are parsed, type-checked and compared with what the caller
 * expects. The first check that fails ends the call through Fail, which stores the reason when the
 * caller asked for one.
 */
#include "common/identity_token.h"

#include "common/crypto.h"
#include "common/json_text.h"

namespace common {
namespace {

constexpr const char* kHeader = R"({"alg":"EdDSA","typ":"JWT"})";

std::optional<IdentityClaims> Fail(std::string* why, const char* what) {
  if (why) *why = what;
  return std::nullopt;
}

// A claim that must be a text, or an integer within the signed range.
bool Text(const Json& j, const char* name, std::string& out, bool required) {
  // A missing optional claim succeeds and leaves `out` untouched, but one that is present must
  // still be a string of at most 256 bytes. Empty strings pass here, which is why the subject is
  // tested again later.
  auto it = j.find(name);
  if (it == j.end()) return !required;
  if (!it->is_string() || it->get_ref<const std::string&>().size() > 256) return false;
  out = it->get<std::string>();
  return true;
}

bool Time(const Json& j, const char* name, std::int64_t& out) {
  auto it = j.find(name);
  if (it == j.end() || !it->is_number_integer()) return false;
  // The parser stores non-negative integers as unsigned, so a value above INT64_MAX would turn
  // negative in the conversion below. Fractions such as 1.5 were already refused as non-integers.
  if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) return false;
  out = it->get<std::int64_t>();
  return true;
}

}  // namespace

std::optional<std::string> MakeIdentityToken(const IdentityClaims& claims, const SigningKey& key) {
  Json body = Json::object();
  body["iss"] = claims.issuer;
  body["aud"] = claims.audience;
  body["sub"] = claims.subject;
  // An empty name is left out; the reader treats the claim as optional and gives back an empty
  // name.
  if (!claims.name.empty()) body["name"] = claims.name;
  body["iat"] = claims.issuedAt;
  body["exp"] = claims.expiresAt;
  const std::string signedPart = Base64UrlEncode(kHeader) + "." + Base64UrlEncode(CompactJson(body));
  std::optional<std::string> signature = key.Sign(signedPart);
  if (!signature) return std::nullopt;
  return signedPart + "." + Base64UrlEncode(*signature);
}

std::optional<IdentityClaims> VerifyIdentityToken(std::string_view token, const SigningKey& key,
                                                  std::string_view issuer, std::string_view audience,
                                                  std::int64_t now, std::int64_t leeway, std::string* why) {
  if (token.size() > 4096) return Fail(why, "too long");
  const std::size_t first = token.find('.');
  // With no first dot, npos is passed on instead of searching from npos + 1, which would wrap to
  // 0.
  const std::size_t second = first == std::string_view::npos ? first : token.find('.', first + 1);
  if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos) {
    return Fail(why, "not three parts");
  }
  std::optional<std::string> header = Base64UrlDecode(token.substr(0, first));
  std::optional<std::string> body = Base64UrlDecode(token.substr(first + 1, second - first - 1));
  std::optional<std::string> signature = Base64UrlDecode(token.substr(second + 1));
  if (!header || !body || !signature) return Fail(why, "not base64url");
  // Only our one algorithm: a token naming another ("none", a MAC) is never taken.
  std::optional<Json> h = ParseJsonLimited(*header, 2);
  if (!h || !h->is_object() || !h->contains("alg") || (*h)["alg"] != "EdDSA") return Fail(why, "not EdDSA");
  // The signature covers the encoded text exactly as received, so nothing is re-serialized, and
  // the claims are not parsed until it holds.
  if (!key.Verify(token.substr(0, second), *signature)) return Fail(why, "bad signature");
  std::optional<Json> j = ParseJsonLimited(*body, 2);
  if (!j || !j->is_object()) return Fail(why, "claims are not an object");
  IdentityClaims claims;
  if (!Text(*j, "iss", claims.issuer, true) || !Text(*j, "aud", claims.audience, true) ||
      !Text(*j, "sub", claims.subject, true) || !Text(*j, "name", claims.name, false) ||
      !Time(*j, "iat", claims.issuedAt) || !Time(*j, "exp", claims.expiresAt)) {
    return Fail(why, "claims of the wrong form");
  }
  if (claims.issuer != issuer) return Fail(why, "another issuer");
  if (claims.audience != audience) return Fail(why, "another audience");
  if (claims.subject.empty()) return Fail(why, "no subject");
  // `now` and `leeway` are ours; the claimed times may be anything.
  if (claims.issuedAt > now + leeway) return Fail(why, "issued in the future");
  // The boundary counts as valid: with expiry 1000 and leeway 60, the token passes at 1060 and is
  // refused at 1061.
  if (claims.expiresAt < now - leeway) return Fail(why, "expired");
  return claims;
}

}  // namespace common
