#pragma once
// Identity tokens of the sign-in providers: header.claims.signature, each part base64url, the
// signature Ed25519 over "header.claims" under the provider's key (a JSON Web Token with
// "alg": "EdDSA"). The game server checks signature, issuer, audience and time, and keys the
// account by the stable subject.

#include "common/signing_key.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace common {

struct IdentityClaims {
  std::string issuer;    // "iss"
  std::string audience;  // "aud": the game the token is for
  std::string subject;   // "sub": the provider's stable id of the person
  std::string name;      // "name" (may be empty)
  std::int64_t issuedAt = 0;   // "iat"
  std::int64_t expiresAt = 0;  // "exp"
};

// The signed token; nothing without a private key.
std::optional<std::string> MakeIdentityToken(const IdentityClaims& claims, const SigningKey& key);

// The claims of `token` when it is well formed, signed under `key`, for `audience`, from
// `issuer`, issued no later than `now` + `leeway` and not yet expired (`now` - `leeway`).
// Otherwise nothing, and *why (when given) says which check failed.
std::optional<IdentityClaims> VerifyIdentityToken(std::string_view token, const SigningKey& key,
                                                  std::string_view issuer, std::string_view audience,
                                                  std::int64_t now, std::int64_t leeway,
                                                  std::string* why = nullptr);

}  // namespace common
