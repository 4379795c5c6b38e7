// Session records and the cipher helpers, without a server.
#include <gtest/gtest.h>

#include "app/net/records.h"
#include "app/net/security.h"
#include "app/net/session_config.h"
#include "app/net/user.h"
#include "app/platform/crypto.h"
#include "app/platform/engine.h"
#include "tests/engine/core/engine_fixture.h"

namespace {

using app::Security;
using app::User;

class SessionTest : public enginetest::EngineTest {};

TEST_F(SessionTest, UserStartsFromTheStoredSignIn) {
  // FromStore builds a new value and the assignment replaces the shared user as a whole. Later
  // writes to the store are not seen until this is done again.
  User::only() = User::FromStore();
  EXPECT_EQ(User::only().from, User::LoginFrom::Never);
  EXPECT_FALSE(User::only().name);
  EXPECT_EQ(User::only().uid, 0);

  auto& store = engine::KeyValueStore::Current();
  store.SetInt("uid", 42);
  store.SetInt("login_from", 1);
  store.SetString("name", "Ann");
  store.SetString("avatar", "");
  User::only() = User::FromStore();
  EXPECT_EQ(User::only().uid, 42);
  EXPECT_EQ(User::only().from, User::LoginFrom::Google);
  EXPECT_EQ(User::only().name, "Ann");
  EXPECT_FALSE(User::only().avatar);  // empty means none
  EXPECT_EQ(User::only().invitationCode(), "42");
  // Nothing was stored for the expiry, and it reads as -1 instead of 0.
  EXPECT_EQ(User::only().expirationTime, -1);

  // Stored values are checked when read: a negative uid becomes 0, which counts as signed out, and
  // the unknown sign-in kind 17 becomes Never.
  store.SetInt("uid", -3);
  store.SetInt("login_from", 17);
  User::only() = User::FromStore();
  EXPECT_EQ(User::only().uid, 0);
  EXPECT_EQ(User::only().from, User::LoginFrom::Never);
  User::only() = User::FromStore();
}

TEST_F(SessionTest, RecordTextsAndKinds) {
  // Status 5 shares its text with 1. Values outside 0 to 5 give an empty text, so an unexpected
  // number does no harm to the display.
  struct Status {
    int value;
    const char* text;
  } statuses[] = {{0, "Processing"}, {1, "Pending"}, {2, "Success"}, {3, "Failure"},
                  {4, "Rejected"},   {5, "Pending"}, {6, ""},        {-1, ""}};
  for (auto& s : statuses) {
    app::Record r;
    r.status = static_cast<app::Record::Status>(s.value);
    EXPECT_EQ(r.GetStatusMessage(), s.text) << s.value;
  }
  // The kind is found by searching the name without regard to case. The first row names both shops
  // and yields Amazon, so the order of the checks matters.
  struct Card {
    const char* name;
    app::ShopCard::Kind kind;
  } cards[] = {{"GOOGLE play & aMaZoN", app::ShopCard::Kind::Amazon},
               {"Google Play $10", app::ShopCard::Kind::Google},
               {"PayPal cash", app::ShopCard::Kind::Paypal},
               {"Steam", app::ShopCard::Kind::Unknown}};
  for (auto& c : cards) {
    app::ShopCard card;
    card.name = c.name;
    EXPECT_EQ(card.kind(), c.kind) << c.name;
  }
  EXPECT_EQ(app::ShopCard().kind(), app::ShopCard::Kind::Unknown);
  EXPECT_EQ(app::UserConfig::lotteryTodayTotal, 1000);
}

TEST_F(SessionTest, AttributesByName) {
  auto& a = app::Attribute::only();
  EXPECT_TRUE(app::Attribute::ContainProperty("name"));
  EXPECT_TRUE(app::Attribute::ContainProperty("age"));
  EXPECT_FALSE(app::Attribute::ContainProperty(""));
  EXPECT_FALSE(app::Attribute::ContainProperty("height"));
  // A refused value leaves the earlier one alone, so 31 survives "3x". Names are kept with their
  // spaces, and an unknown attribute is ignored on writing and reads as empty.
  a.SetValue("age", "31");
  a.SetValue("age", "3x");  // not a number: unchanged
  a.SetValue("name", " Bo ");
  a.SetValue("height", "2");
  EXPECT_EQ(a.GetValue("age"), "31");
  EXPECT_EQ(a.GetValue("name"), " Bo ");
  EXPECT_EQ(a.GetValue("height"), "");
  EXPECT_EQ(app::Attribute::GetNames({"a", "b"}), (std::vector<std::string>{"a", "b"}));
}

TEST_F(SessionTest, SecurityPrimitives) {
  EXPECT_EQ(Security::CreateMD5("1700000000"), common::Md5HexUpper("1700000000"));
  EXPECT_EQ(Security::CreateMD5(""), "D41D8CD98F00B204E9800998ECF8427E");
  // The 16 one-bits but the last split into 63, 63 and 56, which the standard alphabet writes as
  // "//4" plus padding. The URL-friendly alphabet would give other characters.
  EXPECT_EQ(Security::ToBase64("\xff\xfe"), "//4=");
  EXPECT_EQ(Security::FromBase64("//4="), std::string("\xff\xfe"));
  EXPECT_FALSE(Security::FromBase64("**"));
  EXPECT_EQ(Security::Sha256Hash("abc"), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
  EXPECT_EQ(Security::UrlEncode(std::nullopt, "+"), "");
  EXPECT_EQ(Security::UrlEncode("", "+"), "");
  // The second argument lists the characters to escape. Everything else passes through, here "/"
  // and "=".
  EXPECT_EQ(Security::UrlEncode("a+b/c=+", "+"), "a%2Bb/c=%2B");
  EXPECT_EQ(Security::UrlEncode("a b", " "), "a%20b");

  auto cipher = Security::EncryptAES("0123456789abcdef", "{\"a\":1}");
  ASSERT_TRUE(cipher);
  // The 7 bytes of text are padded to one full AES block of 16.
  EXPECT_EQ(cipher->size(), 16u);
  EXPECT_EQ(Security::DecryptAES("0123456789abcdef", *cipher), "{\"a\":1}");
  EXPECT_FALSE(Security::EncryptAES("short", "x"));
  // Three bytes are not a whole number of blocks, so decryption yields no value instead of partial
  // text.
  EXPECT_FALSE(Security::DecryptAES("0123456789abcdef", "abc"));

  auto key = common::RsaKey::Generate(1024);
  ASSERT_TRUE(key);
  auto rsa = Security::EncryptRSA(key->PublicBase64(), "per-request-key!");
  ASSERT_TRUE(rsa);
  // An RSA result is as long as the modulus, 1024 / 8 = 128 bytes, however short the text is.
  EXPECT_EQ(static_cast<int>(rsa->size()), key->Size());
  EXPECT_EQ(key->DecryptPkcs1(*rsa), "per-request-key!");
  // The key is read once and kept, but a new server key takes over at once.
  auto other = common::RsaKey::Generate(1024);
  ASSERT_TRUE(other);
  auto sealed = Security::EncryptRSA(other->PublicBase64(), "second key");
  ASSERT_TRUE(sealed);
  EXPECT_EQ(other->DecryptPkcs1(*sealed), "second key");
  // Going back to the first key shows that the kept key is matched against the one passed in, not
  // merely replaced once.
  sealed = Security::EncryptRSA(key->PublicBase64(), "first again");
  ASSERT_TRUE(sealed);
  EXPECT_EQ(key->DecryptPkcs1(*sealed), "first again");
  engine::LogCapture log;
  EXPECT_FALSE(Security::EncryptRSA("bm90IGEga2V5", "x"));
  EXPECT_TRUE(log.Contains("EncryptRSA"));
}

}  // namespace
