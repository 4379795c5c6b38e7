// Verified sign-ins. Found against the landed server: tokens other than the guest's were never
// verified, the identity was a hash of whatever arrived, so random tokens made new accounts
// without end (500 sign-up gems each). Now a Google, Facebook or Apple sign-in must bring the
// provider's signed identity token, and the account is the token's stable subject; a guest
// stays bound to its device.

#include "common/identity_token.h"
#include "providers/sign_in.h"
#include "tests/server/server_fixture.h"

namespace server_test {
namespace {

class SignInTest : public ServerTest {
 protected:
  std::string Token(const std::string& provider, const std::string& credential, std::int64_t at = 0) {
    return providers::IssueToken(sign, provider, credential, "Ana", at ? at : clock.Now())->idToken;
  }
  std::int64_t Users() { return Scalar("SELECT COUNT(*) FROM users"); }
  providers::Settings sign = providers::DevelopmentSettings();
  const std::string credential = "0123456789abcdef0123456789abcdef";
};

TEST_F(SignInTest, AProvidersTokenSignsInByItsStableSubjectOnAnyDevice) {
  TestClient laptop(port, clock, "device-laptop"), desktop(port, clock, "device-desktop");
  Reply first = laptop.Login(Token("google", credential), 1);
  ASSERT_EQ(first.status, 200) << first.body;
  EXPECT_EQ(first.json["firstLogin"], 1);
  // A fresh token of the same person, on another device: the same account.
  clock.Advance(60);
  Reply again = desktop.Login(Token("google", credential), 1);
  EXPECT_EQ(again.json["uid"], first.json["uid"]);
  EXPECT_EQ(again.json["firstLogin"], 0);
  // The same credential with another provider is another person there.
  Reply facebook = desktop.Login(Token("facebook", credential), 2);
  ASSERT_EQ(facebook.status, 200) << facebook.body;
  EXPECT_NE(facebook.json["uid"], first.json["uid"]);
  // Guests are their device, whatever token they bring.
  TestClient guest(port, clock, "device-laptop");
  EXPECT_NE(guest.Login("any-guest-token", 0).json["uid"], first.json["uid"]);
  EXPECT_EQ(guest.Login("another-guest-token", 0).json["uid"], guest.Login("", 0).json["uid"]);
}

TEST_F(SignInTest, TokensThatAreNotTheProvidersMakeNoAccount) {
  auto guest = SignedIn("device-A");
  const std::int64_t before = Users();
  common::IdentityClaims claims{"woodspin-providers/google", "woodspin", "subject-1", "", clock.Now(), clock.Now() + 600};
  const common::SigningKey stranger = *common::SigningKey::Generate();
  auto signedBy = [&](const common::IdentityClaims& c, const common::SigningKey& key) {
    return *common::MakeIdentityToken(c, key);
  };
  const common::SigningKey& google = sign.signIn.at("google").key;
  common::IdentityClaims otherAudience = claims, otherIssuer = claims, expired = claims, future = claims;
  otherAudience.audience = "another-game";
  otherIssuer.issuer = "woodspin-providers/apple";
  expired.issuedAt = clock.Now() - 7200;
  expired.expiresAt = clock.Now() - 3600;
  future.issuedAt = clock.Now() + 3600;
  const std::string good = signedBy(claims, google);
  std::string tampered = good;
  tampered[tampered.find('.') + 5] ^= 1;
  const std::pair<const char*, std::pair<std::string, int>> cases[] = {
      {"random token", {"9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08", 1}},
      {"empty token", {"", 1}},
      {"the default access token", {server::DevelopmentSettings().defaultAccessToken, 1}},
      {"signed with another key", {signedBy(claims, stranger), 1}},
      {"for another audience", {signedBy(otherAudience, google), 1}},
      {"from another issuer", {signedBy(otherIssuer, google), 1}},
      {"expired", {signedBy(expired, google), 1}},
      {"issued in the future", {signedBy(future, google), 1}},
      {"Google's token as Facebook's", {good, 2}},
      {"changed after signing", {tampered, 1}},
      {"algorithm none", {"eyJhbGciOiJub25lIn0.eyJzdWIiOiJ4In0.", 1}},
  };
  for (const auto& [name, token] : cases) {
    TestClient client(port, clock, std::string("device-") + name);
    Reply reply = client.Login(token.first, token.second);
    EXPECT_EQ(reply.status, 401) << name;
    EXPECT_EQ(reply.Code(), "SIGNIN.TOKEN.INVALID") << name;
  }
  EXPECT_EQ(Users(), before);
  TestClient real(port, clock, "device-real");
  EXPECT_EQ(real.Login(good, 1).status, 200);
  EXPECT_EQ(Users(), before + 1);
}

}  // namespace
}  // namespace server_test
