// /healthz, /readyz and /metrics of a real server: what they answer while starting, ready and
// stopping, counters that move by exactly the requests sent, text a Prometheus parser reads,
// nothing private in it, and /metrics moved to an address of its own.

#include "providers/sign_in.h"
#include "server/key_pair.h"
#include "server/log.h"
#include "server/monitor/request_id.h"
#include "server/server_app.h"
#include "tests/server/exposition_fixture.h"
#include "tests/server/server_fixture.h"

#include <httplib.h>
#include <sqlite3.h>

#include <filesystem>
#include <future>
#include <thread>

namespace server_test {
namespace {

// Asks a running server over plain HTTP for its health, readiness and metrics, and compares the
// answers with requests the test has just sent and with the store's own sums. Fetch gets a path,
// Scrape turns the metrics text into an Exposition, and Requests picks one counter out of it.
// Counter checks mostly take a scrape before and one after and compare the difference, so work
// done by the sign-in does not disturb them. The last test builds its server by hand, because the
// store must be locked before the server first tries to open it.
httplib::Result Fetch(int port, const std::string& path, const httplib::Headers& headers = {}) {
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(20, 0);
  return client.Get(path.c_str(), headers);
}

// Uses EXPECT and an empty Exposition on failure, since ASSERT cannot be used in a function that
// returns a value. The content type is matched by its start, so a charset after the version is
// fine.
Exposition Scrape(int port) {
  auto result = Fetch(port, "/metrics");
  EXPECT_TRUE(result);
  if (!result) return Exposition("");
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(result->get_header_value("Content-Type").rfind("text/plain; version=0.0.4", 0), 0u);
  Exposition metrics(result->body);
  EXPECT_EQ(metrics.Error(), "") << result->body;
  return metrics;
}

double Requests(const Exposition& m, const std::string& operation, const std::string& status) {
  return m.Value("woodspin_requests_total", {{"operation", operation}, {"status", status}});
}

class MonitorTest : public ServerTest {};

TEST_F(MonitorTest, HealthAndReadinessOfARunningServer) {
  auto healthz = Fetch(port, "/healthz");
  ASSERT_TRUE(healthz);
  EXPECT_EQ(healthz->status, 200);
  EXPECT_EQ(healthz->body, R"({"status":"alive"})");
  auto readyz = Fetch(port, "/readyz");
  ASSERT_TRUE(readyz);
  EXPECT_EQ(readyz->status, 200);
  EXPECT_EQ(readyz->body, R"({"status":"ready"})");

  // Stopping: a proxy's check sees it first, then the port closes.
  app->Monitor().SetStopping();
  // The server still answers after SetStopping; only Stop closes the port, and then Fetch has no
  // result at all.
  readyz = Fetch(port, "/readyz");
  ASSERT_TRUE(readyz);
  EXPECT_EQ(readyz->status, 503);
  EXPECT_EQ(readyz->body, R"({"status":"stopping"})");
  app->Stop();
  EXPECT_FALSE(Fetch(port, "/healthz"));
  app.reset();
}

TEST_F(MonitorTest, CountersMoveByExactlyTheRequestsSent) {
  auto client = SignedIn("device-metrics");
  // Taken after the sign-in, so the login is already in both scrapes and drops out of the
  // differences.
  Exposition before = Scrape(port);

  for (int i = 0; i < 3; ++i) ASSERT_EQ(client->Post("feedback", {{"feedback", "nice"}}).status, 200);
  for (int i = 0; i < 2; ++i) {
    // The new account cannot pay for the reward, so the operation is refused by its own rule.
    Reply refused = client->Post("reward/exchange", {{"id", 1}, {"email", "ana@example.com"}, {"phone", "+1 555 0100"}});
    ASSERT_EQ(refused.status, 400);
    ASSERT_EQ(refused.Code(), "COINS.ARE.NOT.ENOUGH.TO.PAY");
  }
  ASSERT_EQ(client->Get("v2/config", {}, false).status, 200);
  // A path with no route is counted under the one operation "unknown", not under its own name.
  ASSERT_EQ(client->RawGet("/no/such/thing").status, 404);

  Exposition after = Scrape(port);
  EXPECT_EQ(Requests(after, "feedback", "200") - Requests(before, "feedback", "200"), 3);
  EXPECT_EQ(Requests(after, "reward/exchange", "400") - Requests(before, "reward/exchange", "400"), 2);
  EXPECT_EQ(Requests(after, "v2/config", "200") - Requests(before, "v2/config", "200"), 1);
  EXPECT_EQ(Requests(after, "unknown", "404") - Requests(before, "unknown", "404"), 1);
  EXPECT_EQ(Requests(after, "login", "200"), 1);
  // Nothing else was counted: the refusals are not counted twice.
  double all = 0;
  for (const Sample& s : after.Samples()) all += s.name == "woodspin_requests_total" ? s.value : 0;
  // One login, three feedbacks, two refused exchanges, one config and one unknown path make 8. The
  // scrapes themselves are not counted.
  EXPECT_EQ(all, 1 + 3 + 2 + 1 + 1);
  const std::map<std::string, std::string> coins = {{"code", "COINS.ARE.NOT.ENOUGH.TO.PAY"}};
  EXPECT_EQ(after.Value("woodspin_refusals_total", coins) - before.Value("woodspin_refusals_total", coins), 2);
  EXPECT_EQ(after.Value("woodspin_refusals_total", {{"code", "NOT.FOUND"}}), 1);

  // Latency histograms count the same requests; nothing is in flight between requests.
  const std::map<std::string, std::string> feedback = {{"operation", "feedback"}};
  // No difference is needed here: no feedback was sent before the first scrape.
  EXPECT_EQ(after.Value("woodspin_request_duration_seconds_count", feedback), 3);
  EXPECT_EQ(after.Value("woodspin_request_duration_seconds_bucket", {{"operation", "feedback"}, {"le", "+Inf"}}), 3);
  EXPECT_GT(after.Value("woodspin_request_duration_seconds_sum", feedback), 0);
  EXPECT_EQ(after.Value("woodspin_requests_in_flight"), 0);

  // Each encrypted POST opens its key with one private RSA operation.
  const std::map<std::string, std::string> privateKey = {{"key", "private"}};
  // Three feedbacks and two exchanges make 5; the GETs need no private operation.
  EXPECT_EQ(after.Value("woodspin_rsa_operations_total", privateKey) -
                before.Value("woodspin_rsa_operations_total", privateKey),
            5);
  // One store transaction per operation: the refusals roll back.
  const std::map<std::string, std::string> commit = {{"outcome", "commit"}}, rollback = {{"outcome", "rollback"}};
  // Three feedbacks and the config request commit, the two exchanges roll back, which makes 6
  // timed transactions. The unknown path opens none.
  EXPECT_EQ(after.Value("woodspin_store_transactions_total", commit) -
                before.Value("woodspin_store_transactions_total", commit),
            4);
  EXPECT_EQ(after.Value("woodspin_store_transactions_total", rollback) -
                before.Value("woodspin_store_transactions_total", rollback),
            2);
  EXPECT_EQ(after.Value("woodspin_store_transaction_seconds_count") -
                before.Value("woodspin_store_transaction_seconds_count"),
            6);

  // Ledger totals are the store's.
  Grant(client->uid, 250);
  // A grant below zero is a debit, and its total is reported without the sign: 50, not -50.
  Grant(client->uid, -50);
  Exposition totals = Scrape(port);
  EXPECT_EQ(totals.Value("woodspin_ledger_rows"), Scalar("SELECT COUNT(*) FROM ledger"));
  EXPECT_EQ(totals.Value("woodspin_ledger_gems", {{"direction", "debit"}}), 50);
  // Compared with the store's sum rather than with 250, so gems credited at sign-in do not matter.
  EXPECT_EQ(totals.Value("woodspin_ledger_gems", {{"direction", "credit"}}),
            Scalar("SELECT SUM(amount) FROM ledger WHERE amount > 0"));
  EXPECT_EQ(totals.Value("woodspin_balance_gems"), Scalar("SELECT SUM(balance) FROM users"));
  EXPECT_EQ(totals.Value("woodspin_accounts"), 1);
  EXPECT_EQ(totals.Value("woodspin_ready"), 1);
}

TEST_F(MonitorTest, AnswersNameNoPlayer) {
  auto client = SignedIn("device-private-7731");
  const std::string credential = "0123456789abcdef0123456789abcdef";
  const std::string token =
      providers::IssueToken(providers::DevelopmentSettings(), "google", credential, "Ana", clock.Now())->idToken;
  // The token and the credential have to pass through the server before their absence from its
  // answers means anything.
  ASSERT_EQ(client->Login(token, 1).status, 200);
  // Refused, but the server has read the email and the phone number by then.
  ASSERT_EQ(client->Post("reward/exchange", {{"id", 1}, {"email", "ana@example.com"}, {"phone", "+1 555 0100"}}).status, 400);
  for (const char* path : {"/metrics", "/healthz", "/readyz"}) {
    auto result = Fetch(port, path);
    ASSERT_TRUE(result);
    // Besides this player's own values, the list has the start of a uid label, which would give
    // away a series per player, and the client's address.
    for (const std::string& secret : {std::string("device-private-7731"), token, credential, std::string("ana@example.com"),
                                      std::string("555 0100"), client->publicKey.substr(0, 40),
                                      std::string("uid=\""), std::string("127.0.0.1")}) {
      EXPECT_EQ(result->body.find(secret), std::string::npos) << path << " holds " << secret;
    }
  }
}

TEST_F(MonitorTest, EveryAnswerCarriesItsRequestId) {
  auto client = SignedIn("device-ids");
  httplib::Client http("127.0.0.1", port);
  // Letters, digits, dots, dashes and underscores are kept as sent.
  auto given = http.Get("/no/such/thing", {{"X-Request-Id", "lb-42.a_b"}});
  ASSERT_TRUE(given);
  EXPECT_EQ(given->get_header_value("X-Request-Id"), "lb-42.a_b");
  // An id that could break a log line or run long is replaced by one of ours.
  for (const std::string& bad : {std::string("a b"), std::string("x\"y"), std::string(65, 'a')}) {
    auto replaced = http.Get("/no/such/thing", {{"X-Request-Id", bad}});
    ASSERT_TRUE(replaced);
    std::string id = replaced->get_header_value("X-Request-Id");
    EXPECT_EQ(id.size(), 16u) << bad;
    EXPECT_NE(id, bad);
  }
  // With no id sent, each answer gets a fresh one.
  auto first = http.Get("/v2/config");
  auto second = http.Get("/v2/config");
  ASSERT_TRUE(first && second);
  EXPECT_FALSE(first->get_header_value("X-Request-Id").empty());
  EXPECT_NE(first->get_header_value("X-Request-Id"), second->get_header_value("X-Request-Id"));
}

class MetricsElsewhereTest : public ServerTest {
  void Adjust(server::Settings& settings) override {
    settings.metricsListen = "127.0.0.1";
    // Port 0 lets the system pick a free port; MetricsPort then tells which one it was.
    settings.metricsPort = 0;
  }
};

TEST_F(MetricsElsewhereTest, MetricsOnlyOnTheirOwnListener) {
  ASSERT_GT(app->MetricsPort(), 0);
  ASSERT_NE(app->MetricsPort(), port);
  auto onGamePort = Fetch(port, "/metrics");
  ASSERT_TRUE(onGamePort);
  // On the game's port the path is now an unknown one like any other, and this request is the
  // single 404 counted below.
  EXPECT_EQ(onGamePort->status, 404);
  auto health = Fetch(port, "/readyz");  // the proxy's check stays on the game's port
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200);
  auto client = SignedIn("device-elsewhere");
  Exposition metrics = Scrape(app->MetricsPort());
  EXPECT_EQ(Requests(metrics, "login", "200"), 1);
  EXPECT_EQ(Requests(metrics, "unknown", "404"), 1);
}

// A store that another process holds locked: the server listens, says it is alive and not
// ready, holds the requests that arrive, and is ready once the store is open and migrated.
TEST(ReadinessTest, NotReadyUntilTheStoreIsOpenAndMigrated) {
  // This test has no fixture to prepare the server, so logging, directory and clock are set up
  // here.
  server::SetRequestLogging(false);
  // The process id keeps test runs going on at the same time out of each other's directory.
  std::string dataDir = (std::filesystem::temp_directory_path() /
                         ("woodspin-readiness-" + std::to_string(::getpid())))
                            .string();
  std::filesystem::remove_all(dataDir);
  // SQLite creates the file but not its directory, so the directory has to come first.
  server::EnsurePrivateDirectory(dataDir);
  sqlite3* lock = nullptr;
  ASSERT_EQ(sqlite3_open(server::StorePath(dataDir).c_str(), &lock), SQLITE_OK);
  // EXCLUSIVE takes the lock at once, not at the first write, so the server meets it from its
  // first attempt.
  ASSERT_EQ(sqlite3_exec(lock, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

  server::ShiftedClock clock;
  // With Later the server can start and listen while the store is still locked.
  auto app = std::make_unique<server::ServerApp>(server::DevelopmentSettings(), dataDir, clock,
                                                 server::ServerApp::StoreOpening::Later);
  int port = app->Start("127.0.0.1", 0, false);

  auto healthz = Fetch(port, "/healthz");
  ASSERT_TRUE(healthz);
  EXPECT_EQ(healthz->status, 200);
  auto readyz = Fetch(port, "/readyz");
  ASSERT_TRUE(readyz);
  EXPECT_EQ(readyz->status, 503);
  EXPECT_EQ(readyz->body, R"({"status":"starting"})");
  Exposition starting = Scrape(port);
  EXPECT_EQ(starting.Value("woodspin_ready"), 0);
  // Ledger figures come from the store, so until it is open they are left out rather than shown as
  // 0.
  EXPECT_FALSE(starting.Has("woodspin_ledger_rows"));

  // A sign-in sent now waits for the store rather than failing.
  auto login = std::async(std::launch::async, [&] {
    TestClient client(port, clock, "device-early");
    return client.Login().status;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // A wait of zero only asks whether the login is done; after 300 ms it must still be waiting.
  EXPECT_EQ(login.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  // The lock has to go before login.get(), which would otherwise wait for a store that cannot
  // open.
  sqlite3_exec(lock, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(lock);
  EXPECT_EQ(login.get(), 200);

  // Polls for about two seconds at most, 100 times 20 ms, instead of expecting readiness the
  // moment the login returns.
  for (int i = 0; i < 100 && Fetch(port, "/readyz")->status != 200; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  readyz = Fetch(port, "/readyz");
  ASSERT_TRUE(readyz);
  EXPECT_EQ(readyz->status, 200);
  std::int64_t version = 0;
  app->Store().Transact([&](server::store::Transaction& tx) { version = tx.Scalar("SELECT version FROM schema_version"); });
  // A version in the schema table shows that the migrations have run, not just that the file is
  // open.
  EXPECT_GT(version, 0);
  // The server is stopped and destroyed before its directory is removed from under it.
  app->Stop();
  app.reset();
  std::filesystem::remove_all(dataDir);
}

}  // namespace
}  // namespace server_test
