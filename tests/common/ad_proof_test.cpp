#include "common/ad_proof.h"
#include "common/json_text.h"

#include <gtest/gtest.h>

namespace {

const std::string kKey = "woodspin-dev-ad-proof-key";

TEST(AdProof, SignsTheJoinedFieldsWithHmacSha256) {
  EXPECT_EQ(common::SignAdProof(kKey, "desktop", "reward_video", "00ff10ab", 1700000000),
            "acd3eb35dc1e94f1da5e4bc886cfab1c937703d428fb69c12e5415d1e835541d");
  EXPECT_EQ(common::AdProofText(kKey, "desktop", "reward_video", "00ff10ab", 1700000000),
            R"({"network":"desktop","adUnit":"reward_video","transactionId":"00ff10ab","timestamp":1700000000,)"
            R"("signature":"acd3eb35dc1e94f1da5e4bc886cfab1c937703d428fb69c12e5415d1e835541d"})");
}

TEST(AdProof, VerifiesOnlyUntouchedProofsUnderTheRightKey) {
  auto proof = common::ParseAdProof(common::AdProofText(kKey, "desktop", "reward_video", "00ff10ab", 1700000000));
  ASSERT_TRUE(proof);
  EXPECT_EQ(proof->transactionId, "00ff10ab");
  EXPECT_EQ(proof->timestamp, 1700000000);
  EXPECT_TRUE(common::VerifyAdProof(*proof, kKey));
  EXPECT_FALSE(common::VerifyAdProof(*proof, "other-key"));
  auto changed = [&](auto edit) {
    common::AdProof copy = *proof;
    edit(copy);
    return common::VerifyAdProof(copy, kKey);
  };
  EXPECT_FALSE(changed([](common::AdProof& p) { p.network = "other"; }));
  EXPECT_FALSE(changed([](common::AdProof& p) { p.adUnit = "x"; }));
  EXPECT_FALSE(changed([](common::AdProof& p) { p.transactionId = "00ff10ac"; }));
  EXPECT_FALSE(changed([](common::AdProof& p) { p.timestamp += 1; }));
  EXPECT_FALSE(changed([](common::AdProof& p) { p.signature[0] ^= 1; }));
}

TEST(AdProof, ParseRefusesOtherShapes) {
  for (const char* text : {"", "[]", "not json",
                           R"({"network":"desktop","adUnit":"a","transactionId":"t","signature":"s"})",
                           R"({"network":"desktop","adUnit":"a","transactionId":"t","timestamp":"1","signature":"s"})",
                           R"({"network":1,"adUnit":"a","transactionId":"t","timestamp":1,"signature":"s"})"}) {
    EXPECT_FALSE(common::ParseAdProof(text)) << text;
  }
}

}  // namespace
