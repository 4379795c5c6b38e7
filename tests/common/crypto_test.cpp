/*
 * Pins the hash, HMAC, Base64 and AES-ECB helpers to published or precomputed results, then checks
 * that each decoder undoes its encoder. Refusals come back as empty optionals, so the comparisons
 * use value_or with a marker that no expected text equals. The AES tests build on each other's
 * facts: a known block fixes the cipher itself, round trips fix the padding, and cut cipher texts
 * show what decryption must refuse.
 */
#include "common/crypto.h"

#include <gtest/gtest.h>

namespace {

using common::AesEcbDecrypt;
using common::AesEcbEncrypt;
using common::Base64Decode;
using common::Base64Encode;

std::string FromHex(const std::string& hex) {
  std::string out;
  // Two digits make one byte, so "0a" becomes 0x0A. std::stoi throws when a pair starts with no
  // hex digit.
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

TEST(Hashes, KnownVectors) {
  EXPECT_EQ(common::Md5HexUpper(""), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(common::Md5HexUpper("abc"), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(common::Md5HexUpper("1700000000"), "24920DECF83F6960B80F737A28EEAFC1");
  EXPECT_EQ(common::Sha256Base64("abc"), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
  // 32 digest bytes fill 11 groups of three, the last one padded, and 11 * 4 = 44 characters.
  EXPECT_EQ(common::Sha256Base64("").size(), 44u);
  // RFC 4231 test case 2.
  EXPECT_EQ(common::HmacSha256Hex("Jefe", "what do ya want for nothing?"),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST(Base64, Rfc4648VectorsBothWays) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
      {"\xff\xfe\xfd", "//79"}, {"\xfb\xef", "++8="},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(Base64Encode(plain), encoded);
    // The marker tells a refusal from an empty result: the first case must decode to an empty
    // string, not to no value.
    EXPECT_EQ(Base64Decode(encoded).value_or("<none>"), plain);
  }
}

TEST(Base64, SkipsWhiteSpaceAndRejectsMalformed) {
  EXPECT_EQ(Base64Decode(" Zm9v\nYmFy\r\n").value_or("<none>"), "foobar");
  // "Zh==" has the right shape, but 'h' is 33 (100001) and its low four bits, which belong to no
  // byte, must be zero. "Zm-v" uses a character of the URL-safe alphabet.
  for (const char* bad : {"Zg=", "Zm9v!", "Zg==Zg==", "Zh==", "Z", "Zm9=v", "Zm-v"}) {
    EXPECT_FALSE(Base64Decode(bad).has_value()) << bad;
  }
}

TEST(Aes, MatchesFips197AndPadsWithPkcs7) {
  std::string key = FromHex("000102030405060708090a0b0c0d0e0f");
  std::string block = FromHex("00112233445566778899aabbccddeeff");
  auto cipher = AesEcbEncrypt(key, block);
  ASSERT_TRUE(cipher);
  ASSERT_EQ(cipher->size(), 32u);  // a whole block of padding follows a full block
  EXPECT_EQ(cipher->substr(0, 16), FromHex("69c4e0d86a7b0430d8cdb78070b4c55a"));
  // The padding block is the encryption of sixteen 0x10 bytes (ECB: blocks are independent).
  EXPECT_EQ(cipher->substr(16), AesEcbEncrypt(key, std::string(16, '\x10'))->substr(0, 16));
}

TEST(Aes, RoundTripsEveryLengthAroundBlockEdges) {
  const std::string key = "Wsp1nCfgKey2026A";
  for (std::size_t n = 0; n <= 33; ++n) {
    std::string plain(n, 'x');
    // The last byte equals the length, so short texts end like padding: n = 1 is a lone 0x01.
    // Decryption must strip only what encryption added.
    if (n > 0) plain[n - 1] = static_cast<char>(n);
    auto cipher = AesEcbEncrypt(key, plain);
    ASSERT_TRUE(cipher);
    // Padding adds 1 to 16 bytes: 15 gives 16, 16 gives 32 and 33 gives 48.
    EXPECT_EQ(cipher->size(), (n / 16 + 1) * 16);
    EXPECT_EQ(AesEcbDecrypt(key, *cipher).value_or("<none>"), plain);
  }
}

TEST(Aes, RefusesBadKeysAndBadCipherTexts) {
  EXPECT_FALSE(AesEcbEncrypt("short", "x"));
  EXPECT_FALSE(AesEcbDecrypt("short", std::string(16, 'a')));
  const std::string key = "Wsp1nCfgKey2026A";
  auto cipher = *AesEcbEncrypt(key, "hello");
  EXPECT_FALSE(AesEcbDecrypt(key, cipher.substr(0, 15)));
  EXPECT_FALSE(AesEcbDecrypt(key, ""));
  // A padding byte of 0 is never valid PKCS#7: encrypt a block ending in 0 without padding
  // by taking the first block of a two-block cipher text.
  auto zeroTail = *AesEcbEncrypt(key, std::string(16, '\0'));
  EXPECT_FALSE(AesEcbDecrypt(key, zeroTail.substr(0, 16)));
}

TEST(Random, GivesFreshBytes) {
  EXPECT_EQ(common::RandomBytes(16).size(), 16u);
  // Two equal draws of 128 random bits are too unlikely to make this test flaky.
  EXPECT_NE(common::RandomBytes(16), common::RandomBytes(16));
  EXPECT_TRUE(common::ConstantTimeEquals("abc", "abc"));
  EXPECT_FALSE(common::ConstantTimeEquals("abc", "abd"));
  EXPECT_FALSE(common::ConstantTimeEquals("abc", "abcd"));
}

}  // namespace
