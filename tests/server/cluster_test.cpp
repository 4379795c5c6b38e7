// Three real woodspin-server instances on one private PostgreSQL. One of them, the one leading
// the periodic jobs, is killed in the middle of a burst of bets sent to all three: nothing
// acknowledged is lost, balance = sum of ledger, another instance takes the lead, and the
// period the bets went into is drawn and paid exactly once.

#include "server/admin/admin.h"
#include "server/server_app.h"
#include "server/settings.h"
#include "tests/server/private_postgres.h"
#include "tests/server/server_fixture.h"
#include "tests/server/server_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace server_test {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ClusterTest, KillingTheLeaderMidBurstLosesNothingAndDrawsOnce) {
  PrivatePostgres postgres;
  const std::string dir = (std::filesystem::temp_directory_path() / ("woodspin-cluster-" + std::to_string(getpid()))).string();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string settingsPath = dir + "/server.json";
  WriteBurstSettings(settingsPath, postgres.Conninfo());
  const server::Settings settings = server::LoadSettingsFile(settingsPath);
  const std::string data = dir + "/data";  // one key pair for all: any instance opens any request

  constexpr int kInstances = 3;
  std::vector<std::unique_ptr<ServerProcess>> instances;
  std::vector<std::string> logs;
  std::vector<int> ports;
  for (int i = 0; i < kInstances; ++i) {
    logs.push_back(dir + "/instance" + std::to_string(i) + ".log");
    instances.push_back(std::make_unique<ServerProcess>(data, logs.back(), settingsPath));
    ports.push_back(instances.back()->Port());
  }
  auto leader = [&]() -> int {
    for (int wait = 0; wait < 300; ++wait) {
      for (int i = 0; i < kInstances; ++i) {
        if (instances[static_cast<std::size_t>(i)] && ReadFile(logs[static_cast<std::size_t>(i)]).find("leading the periodic jobs") != std::string::npos) {
          return i;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  };
  const int first = leader();
  ASSERT_GE(first, 0);

  server::SystemClock clock;
  constexpr int kWorkers = 6;
  std::vector<std::unique_ptr<TestClient>> players;
  for (int w = 0; w < kWorkers; ++w) {
    players.push_back(std::make_unique<TestClient>(ports[static_cast<std::size_t>(w % kInstances)], clock,
                                                   "cluster-device-" + std::to_string(w)));
    ASSERT_EQ(players.back()->Login().status, 200);
    std::ostringstream out, err;
    ASSERT_EQ(server::admin::RunAdmin({"--data", data, "--settings", settingsPath, "grant",
                                       std::to_string(players.back()->uid), "100000000"},
                                      out, err),
              0)
        << err.str();
  }

  // Every bet covers all numbers, so whatever is drawn has winners to pay.
  common::Json everyNumber = common::Json::object();
  for (int n = 1; n <= settings.economy.luckyNumberLimit + 1; ++n) everyNumber[std::to_string(n)] = 100;
  const common::Json bet = {{"anteParam", everyNumber}};

  std::atomic<bool> stop{false};
  std::atomic<int> killed{-1};
  std::vector<std::atomic<int>> acknowledged(kWorkers);
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&, w] {
      TestClient& client = *players[static_cast<std::size_t>(w)];
      int target = w % kInstances;
      for (int i = 0; !stop; ++i) {
        TestClient on(ports[static_cast<std::size_t>(target)], clock, client.udid);
        on.uid = client.uid;
        on.publicKey = client.publicKey;
        // The same bet twice in one second is one request (a replay): each one differs.
        common::Json own = bet;
        own["anteParam"]["1"] = 100 + i % 500;
        Reply reply = on.Post("ante_info/ante", own);
        if (reply.status == 200) {
          ++acknowledged[static_cast<std::size_t>(w)];
        } else if (reply.status < 0 || target == killed) {
          target = (target + 1) % kInstances;  // as the proxy would: another instance
        }
      }
    });
  }
  auto total = [&] {
    int sum = 0;
    for (auto& a : acknowledged) sum += a;
    return sum;
  };
  for (int waited = 0; total() < 40 && waited < 4000; ++waited) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_GE(total(), 40);
  int status = instances[static_cast<std::size_t>(first)]->Kill(SIGKILL);
  EXPECT_TRUE(WIFSIGNALED(status));
  killed = first;
  instances[static_cast<std::size_t>(first)].reset();
  const int before = total();
  for (int waited = 0; total() < before + 40 && waited < 4000; ++waited) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  stop = true;
  for (auto& t : workers) t.join();
  EXPECT_GE(total(), before + 40);

  const int second = leader();  // the lock went with the killed instance's session
  EXPECT_GE(second, 0);
  EXPECT_NE(second, first);

  // The period ends now: the new leader's next tick closes and draws it.
  auto store = server::OpenDataStore(data, settings);
  std::int64_t period = 0;
  store->Transact([&](server::store::Transaction& tx) {
    period = tx.Scalar("SELECT MAX(period) FROM bets");
    tx.Exec("UPDATE pools SET lottery_time = ? WHERE period = ?", {clock.Now() - 1, period});
  });
  ASSERT_GT(period, 0);
  std::string state;
  for (int waited = 0; state != "ENDED" && waited < 500; ++waited) {
    store->Read([&](server::store::Transaction& tx) {
      state = tx.One("SELECT state FROM pools WHERE period = ?", {period})->Text(0);
    });
    if (state != "ENDED") std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(state, "ENDED");

  const std::int64_t numbers = settings.economy.luckyNumberLimit + 1;
  store->Read([&](server::store::Transaction& tx) {
    for (int w = 0; w < kWorkers; ++w) {
      const std::int64_t uid = players[static_cast<std::size_t>(w)]->uid;
      const std::int64_t requests = tx.Scalar("SELECT COUNT(*) FROM bets WHERE user_id = ?", {uid}) / numbers;
      const int acked = acknowledged[static_cast<std::size_t>(w)];
      EXPECT_GE(requests, acked) << "worker " << w;       // nothing acknowledged is lost
      EXPECT_LE(requests, acked + 1) << "worker " << w;   // at most the one in flight at the kill
    }
    EXPECT_EQ(tx.Scalar("SELECT COUNT(*) FROM users u WHERE balance != "
                        "(SELECT COALESCE(SUM(amount), 0) FROM ledger l WHERE l.user_id = u.id)"),
              0);
    // Paid exactly once: every winning bet's payout is what the bet says, and each winner's
    // message carries the sum (paid when read).
    const std::int64_t winning = tx.Scalar("SELECT winning_number FROM pools WHERE period = ?", {period});
    const std::int64_t winners = tx.Scalar("SELECT COUNT(*) FROM bets WHERE period = ? AND number = ?", {period, winning});
    EXPECT_GT(winners, 0);
    const std::int64_t owed =
        tx.Scalar("SELECT COALESCE(SUM(amount), 0) FROM bets WHERE period = ? AND number = ?", {period, winning}) *
        settings.economy.luckyRewardMultiple;
    EXPECT_EQ(tx.Scalar("SELECT COALESCE(SUM(payout), 0) FROM bets WHERE period = ?", {period}), owed);
    EXPECT_EQ(tx.Scalar("SELECT COALESCE(SUM(reward), 0) FROM messages WHERE title = ?",
                        {"Lucky number No." + std::to_string(period)}),
              owed);
    EXPECT_EQ(tx.Scalar("SELECT COUNT(*) FROM messages WHERE title = ?", {"Lucky number No." + std::to_string(period)}),
              tx.Scalar("SELECT COUNT(DISTINCT user_id) FROM bets WHERE period = ?", {period}));
  });
  store.reset();
  instances.clear();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace server_test
