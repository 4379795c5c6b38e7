/*
 * Issues a signed identity token for a configured provider, taking issuer, audience, lifetime and
 * key from the settings and the rest of the claims from the caller's credential, name and clock.
 */
#include "providers/sign_in.h"

#include "common/crypto.h"
#include "common/identity_token.h"

namespace providers {

std::optional<IssuedToken> IssueToken(const Settings& settings, const std::string& provider,
                                      const std::string& credential, const std::string& name, std::int64_t now) {
  auto it = settings.signIn.find(provider);
  if (it == settings.signIn.end() || credential.size() < 16 || credential.size() > 256) return std::nullopt;
  const SignInSettings& p = it->second;
  common::IdentityClaims claims;
  claims.issuer = p.issuer;
  claims.audience = p.audience;
  // Hashing the issuer along with the credential gives one credential a different subject at each
  // issuer; 32 hex digits keep 128 bits of the hash.
  claims.subject = common::HexLower(common::Sha256(p.issuer + "\n" + credential)).substr(0, 32);
  claims.name = name.substr(0, 64);
  claims.issuedAt = now;
  claims.expiresAt = now + p.tokenSeconds;
  std::optional<std::string> token = common::MakeIdentityToken(claims, p.key);
  if (!token) return std::nullopt;
  return IssuedToken{*token, claims.subject};
}

}  // namespace providers
