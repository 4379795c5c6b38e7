/*
 * Runs a game server inside the test process and gives tests a client that talks to it over
 * loopback with the shared wire code. SetUp prepares an empty data folder, puts a key file in it
 * and starts the server on a free port. Login stores the uid and public key from the answer, which
 * later requests carry or are sealed with. In the fixture, client and server read the same shifted
 * clock, so moving it moves both. TearDown checks balances against the ledger while the store is
 * still open, then stops the server and deletes the folder.
 */
#include "tests/server/server_fixture.h"

#include "common/ad_proof.h"
#include "common/crypto.h"
#include "common/envelope.h"
#include "common/request_key.h"
#include "common/rsa_key.h"
#include "server/economy/wallet.h"
#include "server/key_pair.h"
#include "server/log.h"

#include <httplib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace server_test {

std::string Reply::Code() const {
  if (json.is_object() && json.contains("code") && json["code"].is_string()) return json["code"].get<std::string>();
  return "";
}

namespace {

Reply ToReply(const httplib::Result& result) {
  Reply reply;
  // No HTTP answer at all becomes status -1, which no server sends; body and json stay empty.
  if (!result) {
    reply.status = -1;
    return reply;
  }
  reply.status = result->status;
  reply.body = result->body;
  // A body that is not JSON leaves json null instead of failing; the raw text stays in body.
  reply.json = common::ParseJson(result->body).value_or(Json());
  return reply;
}

httplib::Client MakeClient(int port) {
  httplib::Client client("127.0.0.1", port);
  client.set_url_encode(false);  // the app sends its query text unencoded
  client.set_keep_alive(false);
  return client;
}

}  // namespace

TestClient::TestClient(int port, const server::Clock& clock, std::string udid)
    : udid(std::move(udid)), mPort(port), mClock(clock) {}

Json TestClient::Common() const {
  common::CommonParameters params{mClock.Now() + tsOffset, tz, uid, udid, "woodspin", "1.0.0"};
  return common::BuildCommonParameters(params);
}

Reply TestClient::Login(const std::string& token, int loginType) {
  Json data = Json::object();
  data["accesstoken"] = token.empty() ? server::DevelopmentSettings().defaultAccessToken : token;
  data["loginType"] = loginType;
  data["root"] = false;
  data["vpn"] = false;
  data["imsi"] = "";
  data["countrycode"] = countryCode;
  // Sent plain because the public key needed for sealing only arrives in this answer. After a
  // refused login the client keeps its earlier uid and key.
  Reply reply = Post("login", data, false);
  if (reply.status == 200) {
    uid = reply.json["uid"].get<std::int64_t>();
    publicKey = reply.json["pubKey"].get<std::string>();
  }
  return reply;
}

std::string TestClient::SealedBody(const Json& data) {
  std::optional<common::RsaKey> key = common::RsaKey::ReadPublic(publicKey);
  // With the clock standing at 1000, three bodies in a row get key seconds 1000, 1001 and 1002;
  // once the clock reads 1010 the next gets 1010. A last key 200 or more seconds ahead means the
  // clock was moved back, and then the time is used as it is. Common() keeps the unraised time.
  std::int64_t t = mClock.Now() + tsOffset;
  // (Not when the test moved the request clock, or the clock, back on purpose.)
  if (ownKeySeconds && tsOffset == mLastOffset && mLastKeyTime >= t && mLastKeyTime - t < 200) t = mLastKeyTime + 1;
  mLastOffset = tsOffset;
  mLastKeyTime = t;
  return common::CompactJson(*common::SealEnvelope(Common(), data, common::RequestKeyFor(t), key ? &*key : nullptr));
}

Reply TestClient::Post(const std::string& path, const Json& data, bool encrypted) {
  if (encrypted) return RawPost(path, SealedBody(data));
  return RawPost(path, common::CompactJson(common::BuildPlainBody(data, Common())));
}

Reply TestClient::Get(const std::string& path, common::Query query, bool withUid) {
  // The uid has to join the query before the target is signed below.
  if (withUid && uid > 0) query["uid"] = uid;
  return RawGet("/" + common::SignedGetTarget(path, query, salt));
}

Reply TestClient::RawPost(const std::string& path, const std::string& body) {
  httplib::Client client = MakeClient(mPort);
  return ToReply(client.Post(("/" + path).c_str(), body, "application/json"));
}

Reply TestClient::RawGet(const std::string& target) {
  httplib::Client client = MakeClient(mPort);
  return ToReply(client.Get(target.c_str()));
}

Json TestClient::AdProof(const std::string& transactionId) const {
  common::AdProof proof;
  proof.network = "desktop";
  proof.adUnit = "";
  // Sixteen random bytes make an id of 32 hex digits. Passing the same id twice lets a test
  // present one view again.
  proof.transactionId = transactionId.empty() ? common::HexLower(common::RandomBytes(16)) : transactionId;
  proof.userId = std::to_string(uid);
  proof.timestamp = mClock.Now();
  common::SignAdProof(proof, adKey);
  return common::AdProofJson(proof);
}

void ServerTest::SetUp() {
  server::SetRequestLogging(false);
  auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Process id, suite and test name together keep test processes running side by side out of each
  // other's folders.
  dataDir = (std::filesystem::temp_directory_path() /
             ("woodspin-server-test-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name()))
                .string();
  std::filesystem::remove_all(dataDir);
  // One key pair for the whole run: making a fresh RSA-2048 pair per test costs ~100 ms.
  static const std::string kKeyPem = common::RsaKey::Generate(2048)->PrivatePem();
  server::EnsurePrivateDirectory(dataDir);
  {
    // The inner scope closes the stream, so the key is written out before the server starts on
    // this folder.
    std::ofstream key(dataDir + "/server_key.pem");
    key << kKeyPem;
  }
  server::Settings settings = server::DevelopmentSettings();
  Adjust(settings);
  app = std::make_unique<server::ServerApp>(std::move(settings), dataDir, clock);
  // Port 0 lets the system pick a free port, and Start returns the one it got.
  port = app->Start("127.0.0.1", 0, false);  // the tests run the jobs when they move the clock
}

void WriteBurstSettings(const std::string& path, const std::string& postgres) {
  Json settings = *common::ParseJson(server::DevelopmentSettingsJson());
  for (const char* rate : {"writesPerMinutePerPlayer", "writesPerMinutePerAddress"}) settings["limits"][rate] = 0;
  if (!postgres.empty()) settings["store"]["postgres"] = postgres;
  std::ofstream out(path);
  out << common::CompactJson(settings);
}

void ServerTest::Restart() {
  // The old server must be gone before a new one opens the same folder. The port may change, so
  // clients made earlier need SetPort.
  app->Stop();
  app.reset();
  server::Settings settings = server::DevelopmentSettings();
  Adjust(settings);
  app = std::make_unique<server::ServerApp>(std::move(settings), dataDir, clock);
  port = app->Start("127.0.0.1", 0, false);
}

void ServerTest::TearDown() {
  if (app) {
    // Needs the running store, so it comes before Stop.
    ExpectLedgerBalances();
    app->Stop();
    app.reset();
  }
  std::filesystem::remove_all(dataDir);
}

std::unique_ptr<TestClient> ServerTest::SignedIn(const std::string& udid) {
  auto client = std::make_unique<TestClient>(port, clock, udid);
  Reply reply = client->Login();
  EXPECT_EQ(reply.status, 200) << reply.body;
  return client;
}

std::int64_t ServerTest::Scalar(const std::string& sql, const std::vector<server::store::Value>& params) {
  std::int64_t value = 0;
  app->Store().Transact([&](server::store::Transaction& tx) { value = tx.Scalar(sql, params); });
  return value;
}

// Goes through ChangeBalance, not a plain UPDATE, so that the ledger gets its row and the check in
// TearDown still holds.
void ServerTest::Grant(std::int64_t uid, std::int64_t amount) {
  app->Store().Transact([&](server::store::Transaction& tx) {
    server::economy::Context ctx{tx, app->GetSettings(), clock.Now()};
    server::economy::ChangeBalance(ctx, uid, amount, "test_grant");
  });
}

void ServerTest::ExpectLedgerBalances() {
  // SUM over no rows is NULL, and comparing with NULL is never true; without COALESCE a user with
  // gems but no ledger rows would slip through.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM users u WHERE balance != "
                   "(SELECT COALESCE(SUM(amount), 0) FROM ledger l WHERE l.user_id = u.id)"),
            0);
}

}  // namespace server_test
