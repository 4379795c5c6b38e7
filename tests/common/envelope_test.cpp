/*
 * Checks the two request body forms, plain and sealed, by building each one and reading it back.
 * Common parameters are built first; a plain body nests them beside the fields, while a sealed
 * envelope encrypts the fields under the request key and wraps that key with the server's public
 * RSA key. Opening reverses this with the private key: unwrap the request key, then decrypt and
 * parse the fields. Exact compact texts are compared because member order is part of what is sent.
 */
#include "common/crypto.h"
#include "common/envelope.h"
#include "common/request_key.h"
#include "tests/common/test_keys.h"

#include <gtest/gtest.h>

namespace {

using common::Json;

// Everything but the uid is fixed, so expected texts can be written out in full. A uid of 0 means
// nobody is signed in.
common::CommonParameters Sample(std::int64_t uid) {
  return {1700000000, "+8", uid, "dev-1", "woodspin", "1.0.0"};
}

TEST(CommonParameters, TzIsWholeHoursWithSign) {
  // The offset is in seconds and the hours are cut toward zero: 19800 s is 5.5 hours and gives
  // "+5", -12600 s gives "-3". Half an hour west gives "+0", never "-0".
  const std::pair<int, const char*> cases[] = {
      {0, "+0"}, {8 * 3600, "+8"}, {-5 * 3600, "-5"}, {5 * 3600 + 1800, "+5"},
      {-(3 * 3600 + 1800), "-3"}, {14 * 3600, "+14"}, {-1800, "+0"},
  };
  for (const auto& [offset, text] : cases) EXPECT_EQ(common::TzText(offset), text) << offset;
}

TEST(CommonParameters, WireTextInOrderAndUidOnlyWhenSignedIn) {
  EXPECT_EQ(common::CompactJson(common::BuildCommonParameters(Sample(42))),
            R"({"ts":1700000000,"tz":"+8","uid":42,"udid":"dev-1","app":"woodspin","version":"1.0.0",)"
            R"("phoneType":"0","key":"","cipher":"","signature":""})");
  // The builder leaves the member out for uid 0, and the reader turns the missing member back into
  // 0, so the round trip loses nothing.
  Json anonymous = common::BuildCommonParameters(Sample(0));
  EXPECT_FALSE(anonymous.contains("uid"));
  auto read = common::ReadCommonParameters(anonymous);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->uid, 0);
  EXPECT_EQ(read->ts, 1700000000);
  EXPECT_EQ(read->tz, "+8");
  EXPECT_EQ(read->udid, "dev-1");
}

TEST(CommonParameters, RefusesBadShapes) {
  // In turn: not an object, no ts, ts as text, uid as text, and a ts that is not a whole number.
  // Numbers in quotes are not converted.
  for (const char* text : {R"([])", R"({"tz":"+8"})", R"({"ts":"1700000000"})", R"({"ts":1,"uid":"7"})", R"({"ts":1.5})"}) {
    std::string error;
    EXPECT_FALSE(common::ReadCommonParameters(Json::parse(text), &error)) << text;
    EXPECT_FALSE(error.empty());
  }
}

TEST(PlainBody, FieldsOnTopCommonParametersNested) {
  // The variable may share the namespace's name: lookup of a name before :: ignores variables, so
  // common:: still means the namespace.
  Json common = common::BuildCommonParameters(Sample(7));
  Json data = {{"accesstoken", "t"}, {"loginType", 0}};
  Json body = common::BuildPlainBody(data, common);
  EXPECT_EQ(common::CompactJson(body),
            R"({"accesstoken":"t","loginType":0,"commonParm":)" + common::CompactJson(common) + "}");
  auto read = common::ReadPlainBody(body);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->data, data);
  EXPECT_EQ(read->common, common);
}

TEST(PlainBody, WithoutFieldsTheCommonParametersAreTheBody) {
  Json common = common::BuildCommonParameters(Sample(7));
  // With no fields there is no "commonParm" wrapper. The reader must therefore take a body without
  // that member as the common parameters themselves, with empty data.
  Json body = common::BuildPlainBody(Json::object(), common);
  EXPECT_EQ(body, common);
  auto read = common::ReadPlainBody(body);
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->data.empty());
  EXPECT_EQ(read->common, common);
  // When "commonParm" is present it must be an object; a number there is refused rather than read
  // as a field.
  EXPECT_FALSE(common::ReadPlainBody(Json::parse(R"({"commonParm":3})")));
  EXPECT_FALSE(common::ReadPlainBody(Json::parse("[1]")));
}

// Holds both halves of one key pair, a fixed request key and signed-in common parameters.
// GoogleTest builds a new fixture for each test, so a test may change these members without
// affecting another.
class EnvelopeTest : public ::testing::Test {
 protected:
  common::RsaKey priv = *common::RsaKey::ReadPrivatePem(test_keys::kPrivatePem);
  common::RsaKey pub = *common::RsaKey::ReadPublic(test_keys::kPublicSpkiPem);
  std::string requestKey = common::RequestKeyFor(1700000000);
  Json common = common::BuildCommonParameters(Sample(42));
};

TEST_F(EnvelopeTest, CipherIsAesOfCompactFieldsAndKeyUnwraps) {
  Json data = {{"rewardType", "check_in"}, {"rewardParam", {{"isAd", false}}}};
  auto body = common::SealEnvelope(common, data, requestKey, &pub);
  ASSERT_TRUE(body);
  // What the app must send, byte for byte: AES-ECB under K of the compact text.
  auto cipher = common::Base64Decode((*body)["cipher"].get<std::string>());
  ASSERT_TRUE(cipher);
  // The order matters here: sorted by name, "rewardParam" would come before "rewardType" and the
  // text would differ.
  EXPECT_EQ(common::AesEcbDecrypt(requestKey, *cipher).value_or(""),
            R"({"rewardType":"check_in","rewardParam":{"isAd":false}})");
  EXPECT_EQ((*body)["ts"], 1700000000);
  EXPECT_EQ((*body)["signature"], "");

  std::string error;
  auto opened = common::OpenEnvelope(*body, priv, &error);
  ASSERT_TRUE(opened) << error;
  EXPECT_EQ(opened->requestKey, requestKey);
  EXPECT_EQ(opened->data, data);
  EXPECT_EQ(opened->common["uid"], 42);
}

TEST_F(EnvelopeTest, EmptyFieldsSendEmptyCipherButStillTheKey) {
  auto body = common::SealEnvelope(common, Json::object(), requestKey, &pub);
  ASSERT_TRUE(body);
  // No fields means an empty string, not the cipher text of "{}". The key is still wrapped, so the
  // opener learns the request key even without data.
  EXPECT_EQ((*body)["cipher"], "");
  EXPECT_NE((*body)["key"], "");
  auto opened = common::OpenEnvelope(*body, priv);
  ASSERT_TRUE(opened);
  EXPECT_TRUE(opened->data.empty());
  EXPECT_EQ(opened->requestKey, requestKey);
}

TEST_F(EnvelopeTest, WithoutServerKeyTheKeyStaysEmptyAndTheServerRefuses) {
  // A null public key is no error when sealing: the fields are encrypted, but the key member stays
  // empty. Only the opener refuses, as it cannot recover the request key.
  auto body = common::SealEnvelope(common, Json{{"a", 1}}, requestKey, nullptr);
  ASSERT_TRUE(body);
  EXPECT_EQ((*body)["key"], "");
  EXPECT_NE((*body)["cipher"], "");
  std::string error;
  EXPECT_FALSE(common::OpenEnvelope(*body, priv, &error));
  EXPECT_EQ(error, "envelope carries no key");
}

TEST_F(EnvelopeTest, RefusesDamagedEnvelopes) {
  Json good = *common::SealEnvelope(common, Json{{"a", 1}}, requestKey, &pub);
  // Works on a copy of the good envelope, so each case below carries exactly one damaged member.
  auto with = [&](const char* member, Json value) {
    Json body = good;
    body[member] = std::move(value);
    return body;
  };
  // The plain text is the same as in the good envelope; only the AES key differs from the one
  // wrapped in "key".
  const std::string otherCipher =
      common::Base64Encode(*common::AesEcbEncrypt("0123456789abcdef", R"({"a":1})"));
  // This one decrypts and parses without trouble, so only the check that the fields form an object
  // can refuse it.
  const std::string notObject = common::Base64Encode(*common::AesEcbEncrypt(requestKey, "[1,2]"));
  const std::pair<const char*, Json> cases[] = {
      {"key not base64", with("key", "%%%")},
      {"key not RSA", with("key", common::Base64Encode("garbage"))},
      {"cipher not base64", with("cipher", "***")},
      {"cipher under another key", with("cipher", otherCipher)},
      {"cipher not an object", with("cipher", notObject)},
      {"not an object", Json::array()},
  };
  for (const auto& [name, body] : cases) {
    std::string error;
    EXPECT_FALSE(common::OpenEnvelope(body, priv, &error)) << name;
    // Each refusal must also give a reason, whichever step it came from.
    EXPECT_FALSE(error.empty()) << name;
  }
}

}  // namespace
