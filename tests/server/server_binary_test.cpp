// The real woodspin-server executable: crash safety under a burst of wallet operations, and
// what its log may hold.

#include "providers/sign_in.h"
#include "server/admin/admin.h"
#include "server/server_app.h"
#include "server/settings.h"
#include "tests/server/server_fixture.h"
#include "tests/server/private_postgres.h"
#include "tests/server/server_process.h"

#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace server_test {
namespace {

// Runs the server as a separate process, sends it requests over HTTP, ends it with a signal and
// then examines what it left behind: the store it wrote and its log. Each test gets a folder of
// its own holding the data, the log and, where used, a settings file. The order matters: the
// process is ended before the test opens the store or reads the log, so neither is still changing.
// CrashTest adds a choice of store and restarts the server on the same data.
class ServerBinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = (std::filesystem::temp_directory_path() / ("woodspin-binary-" + std::to_string(getpid()) + "-" + info->name()))
              .string();
    // Clears what an earlier run with the same process id may have left.
    std::filesystem::remove_all(dir);
    // For a parameterised test the name contains a slash, as in ".../sqlite", so there can be two
    // levels to create.
    std::filesystem::create_directories(dir);
    // Only named here, not created: the server makes it on first start, and a test checks the
    // permissions it gave it.
    dataDir = dir + "/data";
    logPath = dir + "/server.log";
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string ReadLog() {
    std::ifstream in(logPath);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string dir, dataDir, logPath;
  // Real time, because the server is another process and a test clock could not be moved inside
  // it.
  server::SystemClock clock;
};

// The same burst and kill on each store: the embedded SQLite file, and a private PostgreSQL.
class CrashTest : public ServerBinaryTest, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    // Must come first: it sets and creates the folder the settings file goes into.
    ServerBinaryTest::SetUp();
    if (GetParam() == "postgres") postgres = std::make_unique<PrivatePostgres>();
    settingsPath = dir + "/server.json";
    WriteBurstSettings(settingsPath, postgres ? postgres->Conninfo() : "");
  }
  // Reads the very file the server was started with, so the test opens the same store.
  server::Settings Settings() const { return server::LoadSettingsFile(settingsPath); }
  // Puts the options ahead of the command: {"grant", "7", "100"} becomes --data, the folder,
  // --settings, the file, grant, 7, 100.
  std::vector<std::string> AdminArgs(std::vector<std::string> command) const {
    std::vector<std::string> args = {"--data", dataDir};
    if (!settingsPath.empty()) args.insert(args.end(), {"--settings", settingsPath});
    args.insert(args.end(), command.begin(), command.end());
    return args;
  }
  // Null when the store is SQLite.
  std::unique_ptr<PrivatePostgres> postgres;
  std::string settingsPath;
};

TEST_P(CrashTest, KilledMidBurstLosesNoCommittedChangeAndForgetsNoAcceptedRequest) {
  auto process = std::make_unique<ServerProcess>(dataDir, logPath, settingsPath);
  // The key pair is made on first start, owner-only, in an owner-only folder.
  EXPECT_EQ(std::filesystem::status(dataDir + "/server_key.pem").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(std::filesystem::status(dataDir).permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_all);

  TestClient first(process->Port(), clock, "device-burst");
  ASSERT_EQ(first.Login().status, 200);
  std::ostringstream out, err;
  // Granted while the server is running, through the admin code on the same store. Bets are at
  // most 149 gems each, so the burst cannot run out of money and be refused for that.
  ASSERT_EQ(server::admin::RunAdmin(AdminArgs({"grant", std::to_string(first.uid), "100000000"}), out, err), 0)
      << err.str();

  std::atomic<bool> stop{false};
  std::atomic<int> acknowledged{0};
  std::mutex acceptedMutex;
  std::vector<std::string> accepted;  // bodies the server acknowledged, to send again later
  std::string lastRefusal;
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w) {
    // w is copied, because the loop changes it while the threads run; the rest is shared by
    // reference and outlives them, as they are joined below.
    workers.emplace_back([&, w] {
      // Each thread has its own client but bets from the same account, so the four compete for one
      // balance.
      TestClient client(process->Port(), clock, "device-burst");
      client.uid = first.uid;
      client.publicKey = first.publicKey;
      client.ownKeySeconds = false;  // every bet differs, so every request is a new one
      for (int i = 0; !stop; ++i) {
        // 600 different bets per worker before one repeats.
        Json bet = {{"anteParam", {{std::to_string(1 + w * 12 + i % 12), 100 + (i / 12) % 50}}}};
        // Sealed apart from sending, because exactly these bytes are sent again after the restart.
        const std::string body = client.SealedBody(bet);
        Reply reply = client.RawPost("ante_info/ante", body);
        if (reply.status == 200) {
          ++acknowledged;
          std::lock_guard<std::mutex> lock(acceptedMutex);
          // Forty are enough to replay; the counter goes on past them.
          if (accepted.size() < 40) accepted.push_back(body);
        } else if (reply.status < 0) {
          break;  // the server is gone
        } else {
          std::lock_guard<std::mutex> lock(acceptedMutex);
          // Kept only to explain a count that stays under 60.
          lastRefusal = reply.body;
        }
      }
    });
  }
  // Waits at most 4000 x 5 ms, about 20 s, so a server that accepts nothing fails the test instead
  // of hanging it.
  for (int waited = 0; acknowledged < 60 && waited < 4000; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Killed before stop is set, so the workers are still sending when it dies.
  int status = process->Kill(SIGKILL);
  stop = true;
  // After the join, accepted and lastRefusal can be read without the lock.
  for (auto& t : workers) t.join();
  EXPECT_GE(acknowledged.load(), 60) << lastRefusal;
  // Ended by the signal, not by an exit of its own before it.
  EXPECT_TRUE(WIFSIGNALED(status));

  // Every acknowledged change is in the store, and the balance is the sum of the ledger.
  std::int64_t ledgerRows = 0;
  auto store = server::OpenDataStore(dataDir, Settings());
  store->Transact([&](server::store::Transaction& tx) {
    std::int64_t balance = tx.Scalar("SELECT balance FROM users WHERE id = ?", {first.uid});
    std::int64_t ledger = tx.Scalar("SELECT SUM(amount) FROM ledger WHERE user_id = ?", {first.uid});
    // The grant and the bets both have to be in the ledger for this to hold.
    EXPECT_EQ(balance, ledger);
    std::int64_t betRows = tx.Scalar("SELECT COUNT(*) FROM ledger WHERE reason = 'lucky_number_bet'");
    // A bet can be committed and its answer lost in the kill. Each of the four workers has one
    // request open at a time, so 63 acknowledged bets mean 63 to 67 rows.
    EXPECT_GE(betRows, acknowledged.load());
    EXPECT_LE(betRows, acknowledged.load() + 4);  // at most the requests in flight
    // Each accepted request is remembered with it.
    EXPECT_EQ(tx.Scalar("SELECT COUNT(*) FROM replay_guard"), betRows);
    ledgerRows = tx.Scalar("SELECT COUNT(*) FROM ledger");
  });
  // Closes the test's own connection before the server opens the store again.
  store.reset();

  // It starts again on the same folder with the same key and account, and every request it
  // acknowledged before the kill is still refused as a replay.
  process = std::make_unique<ServerProcess>(dataDir, logPath, settingsPath);
  TestClient again(process->Port(), clock, "device-burst");
  Reply login = again.Login();
  EXPECT_EQ(login.json["uid"], first.uid);
  // The saved bodies are sealed for this key; under a new one they could not be read, and the
  // refusals below would prove nothing about replays.
  EXPECT_EQ(login.json["pubKey"], first.publicKey);
  ASSERT_FALSE(accepted.empty());
  // This has to happen within the allowed clock skew of the burst, or the answer would be that the
  // request has expired.
  for (const std::string& body : accepted) {
    EXPECT_EQ(again.RawPost("ante_info/ante", body).Code(), "REQUEST.REPLAYED");
  }
  process->Kill(SIGTERM);
  store = server::OpenDataStore(dataDir, Settings());
  // Same number of rows as after the kill: neither the replays nor the second sign-in booked
  // anything.
  store->Transact([&](server::store::Transaction& tx) { EXPECT_EQ(tx.Scalar("SELECT COUNT(*) FROM ledger"), ledgerRows); });
}

// The value both selects the store in SetUp() and ends the test's name, so it must consist of
// characters allowed there.
INSTANTIATE_TEST_SUITE_P(Stores, CrashTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

TEST_F(ServerBinaryTest, LogsOneLinePerRequestWithoutSecrets) {
  auto process = std::make_unique<ServerProcess>(dataDir, logPath);
  TestClient client(process->Port(), clock, "device-log");
  // Issued with the development settings, giving a real token whose parts can be searched for in
  // the log.
  const std::string token = providers::IssueToken(providers::DevelopmentSettings(), "google",
                                                 "0123456789abcdef0123456789abcdef", "Ana", clock.Now())
                                ->idToken;
  ASSERT_EQ(client.Login(token, 1).status, 200);
  // Each refusal is one line with its code.
  TestClient forger(process->Port(), clock, "device-forger");
  ASSERT_EQ(forger.Login("MadeUpToken0123456789", 1).status, 401);
  // Refused for lack of gems, but it carries an email address and a phone number that must not
  // reach the log even when a request fails.
  ASSERT_EQ(client.Post("reward/exchange", {{"id", 1}, {"email", "ana@example.com"}, {"phone", "+1 555 0100"}}).status, 400);
  ASSERT_EQ(client.Get("v2/config", {}, false).status, 200);
  ASSERT_EQ(client.Post("feedback", {{"feedback", "hi"}}).status, 200);
  process->Kill(SIGTERM);
  std::string log = ReadLog();
  EXPECT_NE(log.find("POST /login 200"), std::string::npos) << log;
  EXPECT_NE(log.find("POST /reward/exchange 400"), std::string::npos) << log;
  EXPECT_NE(log.find("COINS.ARE.NOT.ENOUGH.TO.PAY"), std::string::npos) << log;
  std::size_t refusals = 0;
  // Counts every occurrence, so a code written twice for one refusal would be noticed.
  for (std::size_t at = log.find("SIGNIN.TOKEN.INVALID"); at != std::string::npos;
       at = log.find("SIGNIN.TOKEN.INVALID", at + 1)) {
    ++refusals;
  }
  EXPECT_EQ(refusals, 1u) << log;
  EXPECT_NE(log.find("POST /login 401"), std::string::npos) << log;
  EXPECT_NE(log.find("GET /v2/config 200"), std::string::npos) << log;
  // Pieces are searched as well as whole values: the token's last part, the start of the key and
  // part of the phone number would reveal a shortened or reformatted copy.
  for (const std::string& secret : {token, token.substr(token.rfind('.') + 1), std::string("MadeUpToken"),
                                    std::string("ana@example.com"), std::string("555 0100"), client.publicKey.substr(0, 40),
                                    server::DevelopmentSettings().configAesKey, std::string("signature="),
                                    std::string("cipher")}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  }
}

TEST_F(ServerBinaryTest, JsonLogLinesCarryTheAnswersRequestId) {
  auto process = std::make_unique<ServerProcess>(dataDir, logPath, "", std::vector<std::string>{"--log-format", "json"});
  TestClient client(process->Port(), clock, "device-json");
  ASSERT_EQ(client.Login().status, 200);
  httplib::Client http("127.0.0.1", process->Port());
  // The quote in the path must be escaped, or its log line would not parse as JSON. The request
  // brings its own id, which the log has to carry on.
  auto refused = http.Get("/no/such\"path", {{"X-Request-Id", "proxy-7"}});
  ASSERT_TRUE(refused);
  auto answered = http.Get("/areas");  // unsigned: refused, with its code
  ASSERT_TRUE(answered);
  // Sent without an id, so the server chose one; the answer's header is the only way to learn it.
  std::string id = answered->get_header_value("X-Request-Id");
  ASSERT_FALSE(id.empty());
  process->Kill(SIGTERM);

  std::istringstream lines(ReadLog());
  std::string line;
  int requests = 0;
  bool sawRefused = false, sawAnswered = false;
  while (std::getline(lines, line)) {
    auto json = common::ParseJson(line);
    // Stops the test on a bad line, since the checks below look inside the parsed object.
    ASSERT_TRUE(json && json->is_object()) << line;
    EXPECT_TRUE((*json)["time"].is_string()) << line;
    // Lines about the server itself have no request id and need a message instead.
    if (!json->contains("request_id")) {
      EXPECT_TRUE((*json)["msg"].is_string()) << line;
      continue;
    }
    ++requests;
    for (const char* member : {"method", "path"}) EXPECT_TRUE((*json)[member].is_string()) << line;
    EXPECT_TRUE((*json)["status"].is_number_integer()) << line;
    EXPECT_TRUE((*json)["ms"].is_number()) << line;
    if ((*json)["request_id"] == "proxy-7") {
      sawRefused = true;
      EXPECT_EQ((*json)["status"], 404);
      EXPECT_EQ((*json)["code"], "NOT.FOUND");
      EXPECT_EQ((*json)["path"], "/no/such\"path");
    }
    if ((*json)["request_id"] == id) {
      sawAnswered = true;
      EXPECT_EQ((*json)["path"], "/areas");
      EXPECT_EQ((*json)["status"], 401);
      EXPECT_EQ((*json)["code"], "SIGNATURE.INVALID");
    }
  }
  // The sign-in, the unknown path and /areas.
  EXPECT_EQ(requests, 3) << ReadLog();
  EXPECT_TRUE(sawRefused);
  EXPECT_TRUE(sawAnswered);
}

TEST_F(ServerBinaryTest, ReadsItsSettingsFile) {
  // Starts from the full development settings, so only the two changed values can explain a
  // different result.
  common::Json settings = *common::ParseJson(server::DevelopmentSettingsJson());
  settings["economy"]["signupGems"] = 7;
  // Replaces the whole list, which drops the development salt the client uses by default.
  settings["getSalts"] = {"abc123"};
  {
    // The inner block closes the file, so it is completely written before the server reads it.
    std::ofstream out(dir + "/server.json");
    out << common::CompactJson(settings);
  }
  ServerProcess process(dataDir, logPath, dir + "/server.json");
  TestClient client(process.Port(), clock, "device-settings");
  EXPECT_EQ(client.Login().json["diamond"], 7);
  EXPECT_EQ(client.Get("areas", {}, false).status, 401);  // the development salt is not one of these
  // Only the salt changes between the two requests, so it alone turns the 401 into a 200.
  client.salt = "abc123";
  EXPECT_EQ(client.Get("areas", {}, false).status, 200);
}

}  // namespace
}  // namespace server_test
