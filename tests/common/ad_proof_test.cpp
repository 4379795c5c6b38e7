/*
 * Checks two kinds of signed record, ad proofs and identity tokens, and the Ed25519 keys behind
 * them. A proof becomes a fixed text, is signed with the private key, travels as JSON and is
 * verified with the public half. A token is made from claims and verified against the issuer,
 * audience and time that the caller expects. Tests that need keys generate their own, so they
 * share none.
 */
#include "common/ad_proof.h"
#include "common/identity_token.h"
#include "common/json_text.h"
#include "common/rsa_key.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

// Filled in but not signed; a test signs it or uses it as it is.
common::AdProof Proof() {
  common::AdProof proof;
  proof.network = "desktop";
  proof.adUnit = "reward_video";
  proof.transactionId = "00ff10ab";
  proof.userId = "42";
  proof.timestamp = 1700000000;
  return proof;
}

TEST(AdProof, OnlyTheNetworksKeySignsAndAnyChangeBreaksIt) {
  const common::SigningKey network = *common::SigningKey::Generate();
  const common::SigningKey publicHalf = *common::SigningKey::ReadPublicPem(network.PublicPem());
  EXPECT_FALSE(publicHalf.HasPrivate());
  common::AdProof proof = Proof();
  ASSERT_TRUE(common::SignAdProof(proof, network));
  // The failed attempt must leave the earlier signature alone, since the same proof is verified
  // below.
  EXPECT_FALSE(common::SignAdProof(proof, publicHalf)) << "the public half cannot sign";
  EXPECT_EQ(common::AdProofMessage(proof), "desktop|reward_video|00ff10ab|42|1700000000");
  // Through JSON and back, as the host and the app pass it on.
  auto read = common::ReadAdProof(*common::ParseJson(common::CompactJson(common::AdProofJson(proof))));
  ASSERT_TRUE(read);
  EXPECT_TRUE(common::VerifyAdProof(*read, publicHalf));
  EXPECT_FALSE(common::VerifyAdProof(*read, *common::SigningKey::Generate()));
  // One edit for each signed field, then two for the signature: one altered character, and one
  // text that does not decode.
  const std::function<void(common::AdProof&)> edits[] = {
      [](common::AdProof& p) { p.network = "other"; },      [](common::AdProof& p) { p.adUnit = ""; },
      [](common::AdProof& p) { p.transactionId = "00ff10ac"; }, [](common::AdProof& p) { p.userId = "43"; },
      [](common::AdProof& p) { p.timestamp += 1; },          [](common::AdProof& p) { p.signature[3] ^= 1; },
      [](common::AdProof& p) { p.signature = "not base64url!"; },
  };
  for (const auto& edit : edits) {
    common::AdProof copy = *read;
    edit(copy);
    EXPECT_FALSE(common::VerifyAdProof(copy, publicHalf)) << common::AdProofMessage(copy);
  }
}

TEST(AdProof, ReadingRefusesWhatIsNotAProof) {
  // No signature has been made here, so reading checks only the members and their types; whether
  // the signature fits is left to VerifyAdProof.
  common::Json good = common::AdProofJson(Proof());
  EXPECT_TRUE(common::ReadAdProof(good));
  for (const char* member : {"network", "adUnit", "transactionId", "userId", "timestamp", "signature"}) {
    common::Json missing = good;
    missing.erase(member);
    EXPECT_FALSE(common::ReadAdProof(missing)) << member;
  }
  common::Json huge = good;
  // A number beyond the signed 64-bit range must be refused, not wrapped into some other time.
  huge["timestamp"] = std::numeric_limits<std::uint64_t>::max();
  EXPECT_FALSE(common::ReadAdProof(huge));
  common::Json text = good;
  text["timestamp"] = "1700000000";
  EXPECT_FALSE(common::ReadAdProof(text));
  EXPECT_FALSE(common::ReadAdProof(common::Json::array()));
}

TEST(SigningKey, OnlyEd25519KeysAreRead) {
  const common::SigningKey key = *common::SigningKey::Generate();
  EXPECT_TRUE(common::SigningKey::ReadPrivatePem(key.PrivatePem()));
  EXPECT_FALSE(common::SigningKey::ReadPublicPem(key.PrivatePem()));
  // This PEM is well formed, so the refusal comes from the key's type and not from parsing.
  const common::RsaKey rsa = *common::RsaKey::Generate(1024);
  std::string error;
  EXPECT_FALSE(common::SigningKey::ReadPublicPem(rsa.PublicPem(), &error));
  EXPECT_EQ(error, "not an Ed25519 key");
  EXPECT_FALSE(common::SigningKey::ReadPrivatePem("garbage"));
}

TEST(IdentityToken, VerifiesSignatureIssuerAudienceAndTime) {
  const common::SigningKey provider = *common::SigningKey::Generate();
  common::IdentityClaims claims{"iss-a", "game", "subject-7", "Ana", 1000, 4600};
  const std::string token = *common::MakeIdentityToken(claims, provider);
  std::string why;
  auto ok = common::VerifyIdentityToken(token, provider, "iss-a", "game", 2000, 60, &why);
  ASSERT_TRUE(ok) << why;
  EXPECT_EQ(ok->subject, "subject-7");
  EXPECT_EQ(ok->name, "Ana");
  // Each row expects its own reason. The allowance of 60 widens both ends: 4600 + 60 = 4660 is
  // passed at 4661, and 939 + 60 = 999 is still before 1000. The swapped header no longer fits the
  // signature either, yet the algorithm is reported, so that check comes first.
  const struct {
    const char* name;
    std::string token, issuer, audience;
    std::int64_t now;
    const char* why;
  } bad[] = {
      {"another key", *common::MakeIdentityToken(claims, *common::SigningKey::Generate()), "iss-a", "game", 2000,
       "bad signature"},
      {"another issuer", token, "iss-b", "game", 2000, "another issuer"},
      {"another audience", token, "iss-a", "other", 2000, "another audience"},
      {"expired", token, "iss-a", "game", 4661, "expired"},
      {"issued later", token, "iss-a", "game", 939, "issued in the future"},
      {"two parts", token.substr(0, token.rfind('.')), "iss-a", "game", 2000, "not three parts"},
      {"not EdDSA", "eyJhbGciOiJub25lIn0" + token.substr(token.find('.')), "iss-a", "game", 2000, "not EdDSA"},
  };
  for (const auto& c : bad) {
    EXPECT_FALSE(common::VerifyIdentityToken(c.token, provider, c.issuer, c.audience, c.now, 60, &why)) << c.name;
    EXPECT_EQ(why, c.why) << c.name;
  }
  // Extreme claimed times cannot overflow the checks.
  claims.issuedAt = std::numeric_limits<std::int64_t>::min();
  // Moving these limits outwards by the allowance of 60 would overflow a signed 64-bit number, so
  // the verifier must compare without doing that.
  claims.expiresAt = std::numeric_limits<std::int64_t>::max();
  EXPECT_TRUE(common::VerifyIdentityToken(*common::MakeIdentityToken(claims, provider), provider, "iss-a", "game",
                                          2000, 60));
}

}  // namespace
