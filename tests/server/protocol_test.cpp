// The protocol over real HTTP: sign-in, the configuration blob, and the refusals every
// request form has.

#include "common/config_blob.h"
#include "common/crypto.h"
#include "common/envelope.h"
#include "common/request_key.h"
#include "common/rsa_key.h"
#include "tests/server/server_fixture.h"

#include <sys/stat.h>

#include <fstream>
#include <limits>
#include <sstream>

namespace server_test {
namespace {

// Requests in each form, plain bodies, sealed envelopes and signed GETs, are sent to a running
// server to check what it accepts, what it refuses and with which code. Most tests sign in a
// device first, since that gives the client the uid and public key it needs for later requests.
// Refusals are often followed by a count of stored rows, which shows that a refused request left
// nothing behind. Where a limit is tested, a request just inside it is sent as well, so a server
// that refused everything would fail.
class ProtocolTest : public ServerTest {};

// The first login of a device makes the account, and a second one from the same device must find
// it again.
TEST_F(ProtocolTest, LoginCreatesAccountOnceAndAnswersTheMembersTheAppReads) {
  TestClient client(port, clock, "device-A");
  Reply first = client.Login();
  ASSERT_EQ(first.status, 200) << first.body;
  for (const char* member : {"uid", "pubKey", "isWriteCode", "firstLogin", "diamond", "maxLevel", "allowShowAd",
                             "allowWithdraw", "allowLogin"}) {
    EXPECT_TRUE(first.json.contains(member)) << member;
  }
  EXPECT_EQ(first.json["firstLogin"], 1);
  EXPECT_EQ(first.json["diamond"], app->GetSettings().economy.signupGems);
  EXPECT_EQ(first.json["maxLevel"], 1);
  // The key is the Base64 body the app wraps into a PEM block itself.
  EXPECT_EQ(first.json["pubKey"].get<std::string>().find("-----"), std::string::npos);
  // The bare Base64 text must also parse as a public key, not just lack the PEM lines.
  EXPECT_TRUE(common::RsaKey::ReadPublic(first.json["pubKey"].get<std::string>()));

  Reply again = client.Login();
  EXPECT_EQ(again.json["uid"], first.json["uid"]);
  EXPECT_EQ(again.json["firstLogin"], 0);

  // A guest is the device (signin_test has the verified sign-ins).
  TestClient other(port, clock, "device-B");
  EXPECT_NE(other.Login().json["uid"], first.json["uid"]);
}

// Clients seal their requests with the public key they got at login, so a new pair after a restart
// would make the keys they hold useless.
TEST_F(ProtocolTest, TheKeyPairIsKeptOwnerOnlyAndReusedOnRestart) {
  auto client = SignedIn("device-A");
  std::string path = dataDir + "/server_key.pem";
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask drops the file type bits, leaving the permissions: read and write for the owner,
  // nothing for others.
  EXPECT_EQ(st.st_mode & 0777, 0600);
  app->Stop();
  // The old server must be gone before another one opens the same dataDir.
  app.reset();
  app = std::make_unique<server::ServerApp>(server::DevelopmentSettings(), dataDir, clock);
  // Port 0 may give a different port than before, which is why a new client is made for the second
  // login.
  port = app->Start("127.0.0.1", 0, false);
  TestClient again(port, clock, "device-A");
  EXPECT_EQ(again.Login().json["pubKey"], client->publicKey);
}

TEST_F(ProtocolTest, ConfigBlobDecryptsToTheMembersTheAppReads) {
  auto client = SignedIn("device-A");
  Reply reply = client->Get("v2/config", {}, false);
  ASSERT_EQ(reply.status, 200) << reply.body;
  std::string error;
  // The key is written out here, so a server that seals the blob with another one fails this test.
  // On failure the result is empty and error holds the reason.
  auto config = common::OpenConfigBlob(reply.json["systemConfig"].get<std::string>(), "Wsp1nCfgKey2026A", &error);
  ASSERT_TRUE(config) << error;
  for (const char* member : {"reviewVersion", "updateVersion", "updateUrl", "shareText", "shareLink", "shareShortLink",
                             "inviteReward", "codeReward", "lotteryMax", "promoApp", "promoIcon", "promoPicture",
                             "betMinCurrency", "targetGemCooldown", "targetGemRND"}) {
    EXPECT_TRUE(config->contains(member)) << member;
  }
  // Members the app parses strictly as decimal texts.
  EXPECT_EQ((*config)["betMinCurrency"], "100");
  EXPECT_EQ((*config)["targetGemCooldown"], "20");
  EXPECT_EQ((*config)["inviteReward"], std::to_string(app->GetSettings().economy.inviterReward));
  // Unlike the members above, this one must be a JSON integer and not a decimal text.
  EXPECT_TRUE((*config)["lotteryMax"].is_number_integer());
}

// Starts from a target that works, then spoils one thing at a time, so each refusal can be put
// down to the signature.
TEST_F(ProtocolTest, SignedGetsAreRefusedWithoutTheRightSignature) {
  auto client = SignedIn("device-A");
  const std::string uid = std::to_string(client->uid);
  const std::string good = "/" + common::SignedGetTarget("user_prop/get_user_props", {{"uid", client->uid}}, "wd7Kq2");
  EXPECT_EQ(client->RawGet(good).status, 200);
  // The last two cases graft a genuine signature onto a request it was not made for, by cutting
  // the text from "&signature=" onward. They fail unless both the parameters and the path are
  // covered by the signature.
  const std::pair<const char*, std::string> bad[] = {
      {"no signature", "/user_prop/get_user_props?uid=" + uid},
      {"other salt", "/" + common::SignedGetTarget("user_prop/get_user_props", {{"uid", client->uid}}, "zzzzzz")},
      {"uid changed after signing", "/user_prop/get_user_props?uid=" + std::to_string(client->uid + 1) +
                                        good.substr(good.find("&signature="))},
      {"signature of another path", "/user_prop/get_user_props?uid=" + uid +
                                        common::SignedGetTarget("areas", {{"uid", client->uid}}, "wd7Kq2").substr(
                                            common::SignedGetTarget("areas", {{"uid", client->uid}}, "wd7Kq2").find("&signature="))},
  };
  for (const auto& [name, target] : bad) {
    // RawGet takes a finished target, so the client does not sign it again and hide the damage.
    Reply reply = client->RawGet(target);
    EXPECT_EQ(reply.status, 401) << name;
    EXPECT_EQ(reply.Code(), "SIGNATURE.INVALID") << name;
  }
  // The production salt is accepted too (the development settings hold both).
  client->salt = "Qm4!vT9#pL2xR8&z";
  EXPECT_EQ(client->Get("user_prop/get_user_props").status, 200);
}

// The window is tested from both sides: 310 seconds late or early is refused, 290 seconds early is
// accepted.
TEST_F(ProtocolTest, StaleTimestampsAreRefused) {
  auto client = SignedIn("device-A");
  // Margins of ten seconds: the two clocks are read a moment apart on a loaded machine.
  client->tsOffset = -310;
  EXPECT_EQ(client->Post("feedback", {{"feedback", "late"}}).Code(), "REQUEST.EXPIRED");
  // A plain body is held to the same window as a sealed one.
  EXPECT_EQ(client->Post("app/event", {{"eventCode", "X"}}, false).Code(), "REQUEST.EXPIRED");
  client->tsOffset = 310;
  EXPECT_EQ(client->Post("feedback", {{"feedback", "early"}}).Code(), "REQUEST.EXPIRED");
  // A signed GET that carries "ts" is held to it as well.
  EXPECT_EQ(client->Get("new/checkIn/status", {{"ts", clock.Now() - 400}, {"tz", std::string("+8")}}).Code(),
            "REQUEST.EXPIRED");
  client->tsOffset = 290;
  EXPECT_EQ(client->Post("feedback", {{"feedback", "in time"}}).status, 200);
  EXPECT_EQ(client->Get("new/checkIn/status", {{"ts", clock.Now()}, {"tz", std::string("+8")}}).status, 200);
}

// A POST names both a uid and a device, and the server must check that the two belong together.
TEST_F(ProtocolTest, AUidMustBelongToTheDeviceThatSignedIn) {
  auto alice = SignedIn("device-A");
  auto mallory = SignedIn("device-M");
  std::int64_t own = mallory->uid;
  // Just the uid changes; the client still sends device-M as its device.
  mallory->uid = alice->uid;  // speaks for Alice from another device
  Reply reply = mallory->Post("reward/real_time_reward", {{"rewardType", "target_gem"}, {"rewardParam", {{"isAd", false}}}});
  EXPECT_EQ(reply.status, 403);
  EXPECT_EQ(reply.Code(), "USER.NOT.ALLOWED");
  // A uid of 0 means nobody is signed in, which is answered with 401, unlike the 403 for a uid the
  // device may not use.
  mallory->uid = 0;
  EXPECT_EQ(mallory->Post("feedback", {{"feedback", "x"}}).status, 401);
  // GETs carry no device: an unknown user is refused.
  mallory->uid = own + 1000;
  EXPECT_EQ(mallory->Get("user_prop/get_user_props").status, 403);
  // The same account signed in on a second device may speak from both.
  mallory->uid = own;
  EXPECT_EQ(mallory->Post("feedback", {{"feedback", "mine"}}).status, 200);
}

// Seals envelopes by hand, because the ordinary client could not send the same body twice or use a
// wrong key.
TEST_F(ProtocolTest, EncryptedRequestsMustBeWellFormedAndFresh) {
  auto client = SignedIn("device-A");
  common::RsaKey key = *common::RsaKey::ReadPublic(client->publicKey);
  common::CommonParameters params{clock.Now(), "+0", client->uid, "device-A", "woodspin", "1.0.0"};
  Json data = {{"feedback", "hello"}};
  // Only the request key and the RSA key vary; the parameters and data stay the same. A null k
  // gives an envelope without a key.
  auto seal = [&](const std::string& requestKey, const common::RsaKey* k) {
    return common::CompactJson(*common::SealEnvelope(common::BuildCommonParameters(params), data, requestKey, k));
  };
  // Kept in a variable so that the second sending has exactly the same bytes, which is what makes
  // it a replay.
  const std::string body = seal(common::RequestKeyFor(clock.Now()), &key);
  EXPECT_EQ(client->RawPost("feedback", body).status, 200);
  EXPECT_EQ(client->RawPost("feedback", body).Code(), "REQUEST.REPLAYED");

  common::RsaKey stranger = *common::RsaKey::Generate(2048);
  // The first four are proper envelopes with a bad key: missing, wrapped for a stranger, not
  // derived from the time, or derived from a time an hour ago. The last two fail before there is
  // an envelope to open.
  const std::pair<const char*, std::string> bad[] = {
      {"no key", seal(common::RequestKeyFor(clock.Now()), nullptr)},
      {"key under another server's key", seal(common::RequestKeyFor(clock.Now()), &stranger)},
      {"key not made from the clock", seal("0123456789abcdef", &key)},
      {"key made from an old time", seal(common::RequestKeyFor(clock.Now() - 3600), &key)},
      {"not JSON", "{\"ts\":"},
      {"not an object", "[1,2,3]"},
  };
  for (const auto& [name, text] : bad) {
    Reply reply = client->RawPost("feedback", text);
    EXPECT_EQ(reply.status, 400) << name;
    // The cases fail for different reasons, so the test asks for some code and not a particular
    // one.
    EXPECT_FALSE(reply.Code().empty()) << name;
  }
  // The single row is from the first sending; the replay and the bad envelopes stored nothing.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM feedback"), 1);
}

TEST_F(ProtocolTest, UnknownPathsAndMalformedFieldsGetClearErrors) {
  auto client = SignedIn("device-A");
  Reply missing = client->Post("no/such/operation", {{"a", 1}});
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.Code(), "NOT.FOUND");
  // A number where a text belongs and a text that names no known type get the same code.
  EXPECT_EQ(client->Post("reward/real_time_reward", {{"rewardType", 5}}).Code(), "REQUEST.INVALID");
  EXPECT_EQ(client->Post("reward/real_time_reward", {{"rewardType", "no_such_type"}}).Code(), "REQUEST.INVALID");
  EXPECT_EQ(client->Get("new/inviteLog", {{"pageNum", std::string("one")}, {"pageSize", std::int64_t{10}}}).Code(),
            "REQUEST.INVALID");
  // loginType must be a known number: the text "guest" has the wrong type, and 7 is not accepted
  // as a value.
  EXPECT_EQ(client->Post("login", Json{{"loginType", "guest"}}, false).Code(), "REQUEST.INVALID");
  EXPECT_EQ(client->Post("login", Json{{"loginType", 7}}, false).Code(), "REQUEST.INVALID");
}

// Stores attributes, feedback and events, then reads them back through the API or from the tables.
TEST_F(ProtocolTest, AttributesFeedbackAndEventsAreStored) {
  auto client = SignedIn("device-A");
  // "shoe" is not an attribute the server keeps. Saving it does not fail the request, and the
  // reply to get_attributes leaves it out.
  Json save = {{"attributeDtos", Json::array({{{"attributeName", "name"}, {"attributeValue", "Ana"}},
                                              {{"attributeName", "age"}, {"attributeValue", "31"}},
                                              {{"attributeName", "shoe"}, {"attributeValue", "42"}}})}};
  EXPECT_EQ(client->Post("save_attributes", save).status, 200);
  Reply get = client->Post("get_attributes", {{"attributeNames", {"name", "age", "shoe"}}});
  ASSERT_EQ(get.status, 200);
  // Comparing the compact text checks the order of entries and members along with the values.
  EXPECT_EQ(common::CompactJson(get.json),
            R"([{"attributeName":"name","attributeValue":"Ana"},{"attributeName":"age","attributeValue":"31"}])");
  EXPECT_EQ(client->Post("feedback", {{"feedback", "Great game"}}).status, 200);
  EXPECT_EQ(client->Post("app/event", {{"eventCode", "SHOP_SHOW_CARD_WINDOW"}}, false).status, 200);
  EXPECT_EQ(client->Post("v2/event", {{"eventCode", "SERVER_NETWORK_ERR"}, {"content", "{}"}}).status, 200);
  // Events may come before sign-in (no uid).
  TestClient anonymous(port, clock, "device-new");
  EXPECT_EQ(anonymous.Post("app/event", {{"eventCode", "SHOP_GO_BETTING"}}, false).status, 200);
  // One plain event, one sealed event and one sent before sign-in all land in the same table.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM events"), 3);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM feedback WHERE content = 'Great game'"), 1);
}

// Found: "ts": -9223372036854775808 overflowed the skew check (the sanitizer build died, the
// release build took a login of any age). Every path that reads a "ts" refuses extreme ones,
// and nothing is stored.
TEST_F(ProtocolTest, ExtremeTimestampsAreRefusedOnEveryPathThatReadsThem) {
  auto client = SignedIn("device-A");
  // Counted after sign-in, so the account of device-A is included and any increase would come from
  // the logins below.
  const std::int64_t users = Scalar("SELECT COUNT(*) FROM users");
  common::RsaKey key = *common::RsaKey::ReadPublic(client->publicKey);
  // Subtracting either of the two lowest values from a present-day time exceeds 64 bits. The
  // values -1 and 0 cause no overflow but are decades outside the window.
  for (const std::int64_t ts : {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min() + 1,
                                std::numeric_limits<std::int64_t>::max(), std::int64_t{-1}, std::int64_t{0}}) {
    SCOPED_TRACE(ts);
    common::CommonParameters params{ts, "+0", client->uid, "device-A", "woodspin", "1.0.0"};
    const Json common = common::BuildCommonParameters(params);
    // The login is sent as an unknown device with no uid, so accepting it would add a user and
    // change the count. The parameters in common were built earlier and keep the signed-in uid.
    params.uid = 0;
    params.udid = "device-new";
    const Json newcomer = common::BuildCommonParameters(params);
    const Json login = {{"accesstoken", ""}, {"loginType", 0}};
    // The sealed request uses a key made from the current time, which leaves its ts as the only
    // thing to refuse.
    const std::pair<const char*, std::string> posts[] = {
        {"login", common::CompactJson(common::BuildPlainBody(login, newcomer))},
        {"app/event", common::CompactJson(common::BuildPlainBody({{"eventCode", "X"}}, common))},
        {"feedback", common::CompactJson(*common::SealEnvelope(common, {{"feedback", "x"}},
                                                               common::RequestKeyFor(clock.Now()), &key))},
    };
    for (const auto& [path, body] : posts) {
      Reply reply = client->RawPost(path, body);
      EXPECT_EQ(reply.status, 400) << path;
      EXPECT_EQ(reply.Code(), "REQUEST.EXPIRED") << path;
    }
    Reply get = client->Get("new/checkIn/status", {{"ts", std::to_string(ts)}, {"tz", std::string("+0")}});
    EXPECT_EQ(get.Code(), "REQUEST.EXPIRED");
  }
  // Beyond 64 bits the number does not parse at all.
  const std::string huge = R"({"ts":18446744073709551615,"tz":"+0","udid":"device-new","app":"w","version":"1"})";
  // This ts is 2^64 - 1, above the signed 64-bit maximum of 9223372036854775807.
  EXPECT_EQ(client->RawPost("login", huge).status, 400);
  // Twenty digits do not fit either, so the answer is that the field is invalid, not that the
  // request has expired.
  EXPECT_EQ(client->Get("new/checkIn/status", {{"ts", std::string("99999999999999999999")}}).Code(), "REQUEST.INVALID");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM users"), users);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM events") + Scalar("SELECT COUNT(*) FROM feedback"), 0);
}

// Found: (pageNum - 1) * pageSize overflowed in every paged list.
TEST_F(ProtocolTest, PagedListsRefusePagesBeyondTheirRange) {
  // Runs the same bad pages against five lists, so a list that skipped the shared range would be
  // named in the failure.
  auto client = SignedIn("device-A");
  const char* lists[] = {"new/inviteLog", "ante_info/get_ante_info_for_page", "new/reward/exchage/record",
                         "get_messages", "exchange/leaderboard"};
  // The first page number overflows when multiplied by 200. With page 1 the product is 0 whatever
  // the size, so the huge size must be refused for itself. Zeros are refused because counting
  // starts at 1, and 1000001 is one past the highest page.
  const std::pair<std::int64_t, std::int64_t> bad[] = {
      {std::numeric_limits<std::int64_t>::max(), 200}, {std::numeric_limits<std::int64_t>::min(), 10},
      {1, std::numeric_limits<std::int64_t>::max()}, {0, 10}, {1, 0}, {1000001, 10}};
  for (const char* path : lists) {
    for (const auto& [page, size] : bad) {
      Reply reply = client->Get(path, {{"pageNum", page}, {"pageSize", size}});
      EXPECT_EQ(reply.Code(), "REQUEST.INVALID") << path << " " << page << " " << size;
    }
    // The largest accepted pair gives an offset of 999999 * 200 = 199999800, and the lists must
    // still answer normally.
    EXPECT_EQ(client->Get(path, {{"pageNum", std::int64_t{1000000}}, {"pageSize", std::int64_t{200}}}).status, 200)
        << path;
  }
}

// Found: deeply nested JSON was copied recursively (stack overflow at about 6,000 levels in
// the sanitizer build). Nesting is refused while parsing, in the body and in the cipher.
TEST_F(ProtocolTest, DeeplyNestedJsonIsRefusedBeforeItIsBuilt) {
  auto client = SignedIn("device-A");
  // Read from the settings, so the cases one level over and exactly at the limit follow a changed
  // setting.
  const int limit = app->GetSettings().limits.jsonMaxDepth;
  // Wraps from the inside out: nested(2) is [[1]]. The object that carries it adds one more level.
  auto nested = [](int depth) {
    Json value = 1;
    for (int i = 0; i < depth; ++i) value = Json::array({std::move(value)});
    return value;
  };
  // The brackets balance, so the text is valid JSON and depth is the reason to refuse it. It is
  // put together as text, so the test itself never builds so deep a value.
  const std::string deepText = std::string(30000, '[') + std::string(30000, ']');
  // The requests are sent while this array is filled, before the loop looks at a reply. With the
  // object around it, nested(limit) is limit + 1 levels deep. The third case has a ts of 1, yet it
  // must be answered as too deep and not as expired, because parsing comes first.
  const std::pair<const char*, Reply> cases[] = {
      {"plain body, 30000 levels", client->RawPost("app/event", R"({"eventCode":"X","content":)" + deepText + "}")},
      {"plain body, one level too deep", client->Post("app/event", {{"eventCode", "X"}, {"x", nested(limit)}}, false)},
      {"envelope, 30000 levels", client->RawPost("feedback", R"({"ts":1,"x":)" + deepText + "}")},
      {"cipher, one level too deep", client->Post("feedback", {{"feedback", "x"}, {"x", nested(limit)}})},
  };
  for (const auto& [name, reply] : cases) {
    EXPECT_EQ(reply.status, 400) << name;
    EXPECT_EQ(reply.Code(), "REQUEST.TOO.DEEP") << name;
  }
  // At the limit it is an ordinary request (the unknown member is ignored).
  EXPECT_EQ(client->Post("feedback", {{"feedback", "x"}, {"x", nested(limit - 1)}}).status, 200);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM events"), 0);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM feedback"), 1);
}

// SQLite in WAL mode keeps recent writes in the -wal file beside the database, so that file needs
// the same protection as the main one.
TEST_F(ProtocolTest, TheStoreFilesAreOwnerOnly) {
  // The server stays running during the checks, since SQLite normally removes the -wal and -shm
  // files when the last connection closes.
  auto client = SignedIn("device-A");
  for (const char* name : {"woodspin.sqlite", "woodspin.sqlite-wal", "woodspin.sqlite-shm", "server_key.pem"}) {
    struct stat st {};
    ASSERT_EQ(::stat((dataDir + "/" + name).c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_mode & 0777, 0600) << name;
  }
}

}  // namespace
}  // namespace server_test
