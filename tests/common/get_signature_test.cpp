/*
 * Checks how GET targets are signed and how a received target is verified. The signature is the
 * Base64 SHA-256 of a slash, the path, the sorted query and the salt; it is appended as the last
 * parameter with its plus signs escaped. Verification takes the target with its leading slash and
 * returns the path and the query as text, without the signature. The expected signatures are fixed
 * strings, so a change in order, escaping or salt placement shows up.
 */
#include "common/crypto.h"
#include "common/get_signature.h"

#include <gtest/gtest.h>

namespace {

// The signatures written out below were made with this salt; another value means computing them
// again.
const std::string kSalt = "wd7Kq2";

TEST(UrlEncode, EscapesOnlyTheReservedCharacters) {
  // Each row is value, reserved characters, expected text. Only listed characters are escaped: "/"
  // stays in the second row and becomes %2F in the third.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"", "+", ""},
      {"a+b/c=", "+", "a%2Bb/c="},
      {"a+b/c=", "+/", "a%2Bb%2Fc="},
      {"\n+", "\n", "%0A+"},
      {"++", "+", "%2B%2B"},
  };
  for (const auto& [value, reserved, expected] : cases) {
    EXPECT_EQ(common::UrlEncode(value, reserved), expected) << value;
  }
}

TEST(GetSignature, SignsSortedQueryAndWritesPlusAsPercent2B) {
  // The names are given out of order on purpose; the query text must come out sorted.
  common::Query query{{"uid", std::int64_t{42}}, {"pageNum", std::int64_t{1}}, {"pageSize", std::int64_t{10}}};
  EXPECT_EQ(common::QueryText(query), "pageNum=1&pageSize=10&uid=42");
  // Base64(SHA-256("/p?pageNum=1&pageSize=10&uid=42wd7Kq2")) =
  // M/tZB6LFGcriJQQB7pq4+JWPPzkC4+hauhPm/h3UlyA=
  EXPECT_EQ(common::Sha256Base64("/p?pageNum=1&pageSize=10&uid=42" + kSalt),
            "M/tZB6LFGcriJQQB7pq4+JWPPzkC4+hauhPm/h3UlyA=");
  EXPECT_EQ(common::SignedGetTarget("p", query, kSalt),
            "p?pageNum=1&pageSize=10&uid=42&signature=M/tZB6LFGcriJQQB7pq4%2BJWPPzkC4%2BhauhPm/h3UlyA=");
}

TEST(GetSignature, EmptyQueryAndUnencodedPlusInValues) {
  // With an empty query the signature follows the "?" directly, with no "&" before it.
  EXPECT_EQ(common::SignedGetTarget("p", {}, kSalt), "p?signature=WVEHrIRF9nYgNSODqNq/evFSXl3v85iLXf6KFLTBKAA=");
  common::Query query{{"tz", std::string("+8")}, {"uid", std::int64_t{7}}};
  // The plus in the tz value is sent as it is; only those in the signature become %2B.
  EXPECT_EQ(common::SignedGetTarget("new/checkIn/status", query, kSalt),
            "new/checkIn/status?tz=+8&uid=7&signature=XnznMUXQw87WuUN4BxkxmzbgNYsB4fVqd7rQHxTdTv8=");
}

TEST(VerifySignedTarget, ReadsBackWhatTheClientSends) {
  common::Query query{{"tz", std::string("+8")}, {"uid", std::int64_t{7}}, {"pageNum", std::int64_t{2}}};
  auto target = common::VerifySignedTarget("/" + common::SignedGetTarget("ante_info/get_ante_info", query, kSalt), kSalt);
  ASSERT_TRUE(target);
  EXPECT_EQ(target->path, "ante_info/get_ante_info");
  // All values come back as text, whatever type they had in the query, so 7 reads as "7".
  EXPECT_EQ(target->query, (std::map<std::string, std::string>{{"pageNum", "2"}, {"tz", "+8"}, {"uid", "7"}}));
  auto bare = common::VerifySignedTarget("/" + common::SignedGetTarget("v2/config", {}, kSalt), kSalt);
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->path, "v2/config");
  EXPECT_TRUE(bare->query.empty());
}

TEST(VerifySignedTarget, RefusesWrongOrMissingSignatures) {
  const std::string good = "/" + common::SignedGetTarget("p", {{"uid", std::int64_t{42}}}, kSalt);
  // Cut out with its name, the valid signature can be put behind other targets, such as
  // "/p?uid=43&".
  const std::string sig = good.substr(good.find("signature="));
  const std::pair<const char*, std::string> cases[] = {
      {"other salt", "/" + common::SignedGetTarget("p", {{"uid", std::int64_t{42}}}, "other1")},
      {"uid changed", "/p?uid=43&" + sig},
      {"path changed", "/q?uid=42&" + sig},
      {"no signature", "/p?uid=42"},
      {"empty signature", "/p?uid=42&signature="},
      {"signature not last", "/p?" + sig + "&uid=42"},
      {"no leading slash", good.substr(1)},
      {"repeated key", "/" + std::string("p?uid=1&uid=1&signature=") + common::GetSignature("p?uid=1&uid=1", kSalt)},
  };
  for (const auto& [name, target] : cases) {
    std::string error;
    EXPECT_FALSE(common::VerifySignedTarget(target, kSalt, &error)) << name;
    EXPECT_FALSE(error.empty()) << name;
  }
  // A signature whose "+" arrives decoded is not what the client sends.
  const std::string plusTarget = "/" + common::SignedGetTarget("p", {{"page", std::int64_t{0}}}, kSalt);
  // If this signature held no plus, the changed target would equal the good one and the last check
  // would mean nothing.
  ASSERT_NE(plusTarget.find("%2B"), std::string::npos);
  std::string decoded = plusTarget;
  decoded.replace(decoded.find("%2B"), 3, "+");
  EXPECT_TRUE(common::VerifySignedTarget(plusTarget, kSalt));
  EXPECT_FALSE(common::VerifySignedTarget(decoded, kSalt));
}

}  // namespace
