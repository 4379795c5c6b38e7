/*
 * Checks reading, writing and use of RSA keys. Public keys in several text forms must all yield
 * the same key, proved by encrypting with them and decrypting with one fixed private key. The
 * other tests cover texts that hold no key, a generated pair written out and read back, and cipher
 * texts that must not decrypt to the original.
 */
#include "common/crypto.h"
#include "common/rsa_key.h"
#include "tests/common/test_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using common::RsaKey;

// Base64 body of a PEM text (header lines and line breaks dropped).
std::string Body(const std::string& pem) {
  std::string out;
  // Starts after the first line break, which ends the BEGIN line.
  std::size_t start = pem.find('\n') + 1;
  std::size_t end = pem.find("-----END");
  for (char c : pem.substr(start, end - start)) {
    if (c != '\n') out.push_back(c);
  }
  return out;
}

class RsaKeyTest : public ::testing::Test {
 protected:
  // The private key is parsed once for the whole suite and shared by its tests, which only read
  // it. The suite owns it through the raw pointer and deletes it after the last test.
  static void SetUpTestSuite() { key = new RsaKey(*RsaKey::ReadPrivatePem(test_keys::kPrivatePem)); }
  static void TearDownTestSuite() { delete key; }
  static RsaKey* key;

  // Encrypts with `publicKey` and checks that the fixed private key decrypts it.
  void ExpectPairs(const RsaKey& publicKey) {
    const std::string plain = "eeafc11700000000";
    auto cipher = publicKey.EncryptPkcs1(plain);
    ASSERT_TRUE(cipher);
    // The cipher text is as long as the modulus, 2048 bits or 256 bytes, however short the plain
    // text is.
    EXPECT_EQ(cipher->size(), 256u);
    EXPECT_EQ(key->DecryptPkcs1(*cipher).value_or("<none>"), plain);
  }
};
RsaKey* RsaKeyTest::key = nullptr;

TEST_F(RsaKeyTest, ReadsEveryPublicKeyForm) {
  const std::string spki = test_keys::kPublicSpkiPem;
  const std::string pkcs1 = test_keys::kPublicPkcs1Pem;
  std::string spaced;
  for (char c : Body(pkcs1)) {
    spaced.push_back(c);
    // The size counts the inserted characters too: the first gap comes after 7 characters (7 + 4 =
    // 11), later ones after every 3 (14, then 18, 21). Gaps therefore also fall inside the
    // four-character Base64 groups.
    if (spaced.size() % 7 == 0) spaced += " \r\n\t";
  }
  const std::pair<const char*, std::string> forms[] = {
      {"SubjectPublicKeyInfo PEM", spki},
      {"RSAPublicKey PEM", pkcs1},
      {"bare SubjectPublicKeyInfo body", Body(spki)},
      {"bare RSAPublicKey body", Body(pkcs1)},
      {"RSAPublicKey body under a PUBLIC KEY header",
       "-----BEGIN PUBLIC KEY-----\n" + Body(pkcs1) + "\n-----END PUBLIC KEY-----\n"},
      {"body with white space everywhere", spaced},
  };
  for (const auto& [name, text] : forms) {
    SCOPED_TRACE(name);
    std::string error;
    auto publicKey = RsaKey::ReadPublic(text, &error);
    ASSERT_TRUE(publicKey) << error;
    EXPECT_FALSE(publicKey->HasPrivate());
    // Whatever form was read, the key is written back as SubjectPublicKeyInfo, so one expected
    // text serves all forms.
    EXPECT_EQ(publicKey->PublicBase64(), Body(spki));
    ExpectPairs(*publicKey);
  }
}

TEST_F(RsaKeyTest, RejectsTextsThatAreNoKey) {
  // "Zm9vYmFy" is valid Base64 for "foobar", and the last text is a real key cut short, so
  // decoding alone must not be enough.
  const std::string texts[] = {"", "not base64 at all!", "Zm9vYmFy", Body(test_keys::kPublicSpkiPem).substr(0, 200)};
  for (const std::string& text : texts) {
    std::string error;
    EXPECT_FALSE(RsaKey::ReadPublic(text, &error)) << text;
    EXPECT_FALSE(error.empty());
  }
  EXPECT_FALSE(RsaKey::ReadPrivatePem(test_keys::kPublicSpkiPem));
}

TEST_F(RsaKeyTest, GeneratedPairSurvivesPemRoundTrip) {
  auto fresh = RsaKey::Generate(2048);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->Size(), 256);
  auto reread = RsaKey::ReadPrivatePem(fresh->PrivatePem());
  ASSERT_TRUE(reread);
  auto publicKey = RsaKey::ReadPublic(fresh->PublicBase64());
  ASSERT_TRUE(publicKey);
  EXPECT_EQ(RsaKey::ReadPublic(fresh->PublicPem())->PublicBase64(), fresh->PublicBase64());
  auto cipher = publicKey->EncryptPkcs1("k");
  ASSERT_TRUE(cipher);
  EXPECT_EQ(reread->DecryptPkcs1(*cipher).value_or("<none>"), "k");
  // A key read from public text has no private half: its private PEM is empty and decryption is
  // refused.
  EXPECT_EQ(publicKey->PrivatePem(), "");
  EXPECT_FALSE(publicKey->DecryptPkcs1(*cipher));
}

TEST_F(RsaKeyTest, RefusesOversizeAndDamagedCipherTexts) {
  // For this 256-byte modulus the limit is 245 bytes.
  EXPECT_FALSE(key->EncryptPkcs1(std::string(250, 'a')));  // more than modulus - 11 bytes
  auto cipher = *key->EncryptPkcs1("eeafc11700000000");
  cipher[10] ^= 0x55;
  auto plain = key->DecryptPkcs1(cipher);
  // Either outcome is right: the padding check may fail, or the damaged block may decrypt to some
  // other bytes.
  EXPECT_TRUE(!plain || *plain != "eeafc11700000000");
  EXPECT_FALSE(key->DecryptPkcs1("short"));
}

}  // namespace
