#pragma once
// A real server on 127.0.0.1 (in this process, own temp data folder, a clock the test moves)
// and a client that speaks the protocol with the shared wire code, as the app does.

#include "common/get_signature.h"
#include "common/json_text.h"
#include "common/signing_key.h"
#include "providers/settings.h"
#include "server/clock.h"
#include "server/server_app.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace server_test {

using common::Json;

struct Reply {
  int status = 0;
  std::string body;
  Json json;
  std::string Code() const;  // "code" of an error answer
};

class TestClient {
 public:
  TestClient(int port, const server::Clock& clock, std::string udid);

  // Signs in; an empty token sends the default access token. Keeps uid and public key.
  Reply Login(const std::string& token = "", int loginType = 0);

  // Encrypted (or plain) POST of `data` with the common parameters.
  Reply Post(const std::string& path, const Json& data, bool encrypted = true);

  // Signed GET; `uid` is added when `withUid` and uid > 0.
  Reply Get(const std::string& path, common::Query query = {}, bool withUid = true);

  // Raw requests for refusal tests.
  Reply RawPost(const std::string& path, const std::string& body);
  Reply RawGet(const std::string& target);

  // The encrypted body Post would send for `data` (key wrapped afresh each call).
  // Each body of one client gets its own key second, as the app's requests, made seconds
  // apart, do: the same request twice in one second is one request to the server.
  std::string SealedBody(const Json& data);

  // Points the client at another server (after a restart, or a second instance).
  void SetPort(int port) { mPort = port; }

  // The ad network's signed proof of a view by this player, with a fresh transaction id (or the
  // given one), signed with `adKey`.
  Json AdProof(const std::string& transactionId = "") const;

  std::int64_t uid = 0;
  std::string udid;
  std::string publicKey;
  std::string salt = "wd7Kq2";
  std::string tz = "+0";
  std::string countryCode = "US";
  std::int64_t tsOffset = 0;  // seconds added to the request clock
  bool ownKeySeconds = true;  // see SealedBody; off for bursts of requests that differ anyway
  common::SigningKey adKey = *providers::DevelopmentSettings().adNetworkKey;  // the ad network's (development)

 private:
  Json Common() const;
  std::int64_t mLastKeyTime = 0, mLastOffset = 0;
  int mPort;
  const server::Clock& mClock;
};

// Writes to `path` the development settings without the write rate limits, for tests in which
// one player bursts as fast as the machine allows (the limits are other tests' business); with
// `postgres`, a libpq connection string, the store is that database.
void WriteBurstSettings(const std::string& path, const std::string& postgres = "");

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Settings for this test (the development ones; a test may change them before Start).
  virtual void Adjust(server::Settings&) {}

  // Stops the server and starts it again on the same data folder (and settings).
  void Restart();

  // A new client on its own device, signed in.
  std::unique_ptr<TestClient> SignedIn(const std::string& udid);

  // Runs SQL against the store (for checks and setup).
  std::int64_t Scalar(const std::string& sql, const std::vector<server::store::Value>& params = {});
  void Grant(std::int64_t uid, std::int64_t amount);

  // Every user's balance equals the sum of their ledger rows.
  void ExpectLedgerBalances();

  std::string dataDir;
  server::ShiftedClock clock;
  std::unique_ptr<server::ServerApp> app;
  int port = 0;
};

}  // namespace server_test
