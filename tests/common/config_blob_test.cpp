/*
 * Seals a configuration into encrypted Base64 text and opens it again, then feeds the opener blobs
 * that are each broken at a different step.
 */
#include "common/config_blob.h"
#include "common/crypto.h"

#include <gtest/gtest.h>

namespace {

using common::Json;
// 16 bytes, the key length of AES-128; the 5-byte key in the last check is refused.
const std::string kKey = "Wsp1nCfgKey2026A";

TEST(ConfigBlob, HoldsTheConfigurationAsJsonTextUnderTheKey) {
  Json config = {{"updateVersion", "1.0.1"}, {"betMinCurrency", "100"}, {"lotteryMax", 5}};
  auto blob = common::SealConfigBlob(config, kKey);
  ASSERT_TRUE(blob);
  auto plain = common::AesEcbDecrypt(kKey, *common::Base64Decode(*blob));
  ASSERT_TRUE(plain);
  EXPECT_EQ(*plain, R"({"globalConfig":"{\"updateVersion\":\"1.0.1\",\"betMinCurrency\":\"100\",\"lotteryMax\":5}"})");
  auto opened = common::OpenConfigBlob(*blob, kKey);
  ASSERT_TRUE(opened);
  EXPECT_EQ(common::CompactJson(*opened), common::CompactJson(config));  // member order kept
}

TEST(ConfigBlob, RefusesBlobsThatDoNotOpen) {
  // Encrypts any text as it stands, so malformed content gets past decryption and reaches the
  // later checks.
  auto seal = [](const std::string& plain) { return common::Base64Encode(*common::AesEcbEncrypt(kKey, plain)); };
  // The rows go inwards: Base64, whole 16-byte blocks (10 bytes are not), outer JSON, the member,
  // its type, its text.
  const std::pair<const char*, std::string> cases[] = {
      {"not base64", "!!!"},
      {"not whole blocks", common::Base64Encode("0123456789")},
      {"not json", seal("nope")},
      {"no globalConfig", seal(R"({"other":"{}"})")},
      {"globalConfig not text", seal(R"({"globalConfig":{}})")},
      {"globalConfig text not json", seal(R"({"globalConfig":"{"})")},
  };
  for (const auto& [name, blob] : cases) {
    std::string error;
    EXPECT_FALSE(common::OpenConfigBlob(blob, kKey, &error)) << name;
    EXPECT_FALSE(error.empty()) << name;
  }
  EXPECT_FALSE(common::SealConfigBlob(Json::object(), "short"));
}

}  // namespace
