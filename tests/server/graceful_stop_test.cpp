// SIGTERM and SIGINT in the middle of a burst of wallet requests: every request was either
// answered and is in the ledger, or never accepted; the server exits 0 within its bound.

#include "server/admin/admin.h"
#include "server/server_app.h"
#include "server/settings.h"
#include "tests/server/server_fixture.h"
#include "tests/server/server_process.h"

#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace server_test {
namespace {

class GracefulStopTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    dir = (std::filesystem::temp_directory_path() / ("woodspin-stop-" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string dir;
  server::SystemClock clock;
};

TEST_P(GracefulStopTest, EveryRequestAnsweredOrNeverAccepted) {
  const int signal = GetParam();
  const std::string dataDir = dir + "/data", logPath = dir + "/server.log";
  const std::string settingsPath = dir + "/server.json";
  WriteBurstSettings(settingsPath);
  auto process =
      std::make_unique<ServerProcess>(dataDir, logPath, settingsPath, std::vector<std::string>{"--stop-timeout", "10"});
  TestClient first(process->Port(), clock, "device-stop");
  ASSERT_EQ(first.Login().status, 200);
  std::ostringstream out, err;
  ASSERT_EQ(server::admin::RunAdmin({"--data", dataDir, "grant", std::to_string(first.uid), "100000000"}, out, err), 0)
      << err.str();

  std::atomic<bool> stop{false};
  std::atomic<int> acknowledged{0}, unexpected{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 6; ++w) {
    workers.emplace_back([&, w] {
      TestClient client(process->Port(), clock, "device-stop");
      client.uid = first.uid;
      client.publicKey = first.publicKey;
      // The amounts vary so that no bet repeats another in one second (that would be a replay).
      for (int i = 0; !stop; ++i) {
        Reply reply = client.Post("ante_info/ante", {{"anteParam", {{std::to_string(1 + w), 100 + i % 400}}}});
        if (reply.status == 200) {
          ++acknowledged;
        } else if (reply.status < 0) {
          break;  // no longer accepted: the port is closed
        } else {
          ++unexpected;
        }
      }
    });
  }
  for (int waited = 0; acknowledged < 100 && waited < 4000; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_GE(acknowledged.load(), 100);
  auto start = std::chrono::steady_clock::now();
  int status = process->Kill(signal);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  stop = true;
  for (auto& t : workers) t.join();

  std::ifstream in(logPath);
  std::ostringstream log;
  log << in.rdbuf();
  ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << log.str();
  EXPECT_EQ(WEXITSTATUS(status), 0) << log.str();
  EXPECT_LT(seconds, 10.0);
  EXPECT_EQ(unexpected.load(), 0);

  // Exactly the answered bets are in the store: none lost, none done without an answer.
  auto store = server::OpenDataStore(dataDir, server::DevelopmentSettings());
  store->Transact([&](server::store::Transaction& tx) {
    EXPECT_EQ(tx.Scalar("SELECT COUNT(*) FROM bets WHERE user_id = ?", {first.uid}), acknowledged.load());
    EXPECT_EQ(tx.Scalar("SELECT COUNT(*) FROM ledger WHERE reason = 'lucky_number_bet'"), acknowledged.load());
    EXPECT_EQ(tx.Scalar("SELECT balance FROM users WHERE id = ?", {first.uid}),
              tx.Scalar("SELECT SUM(amount) FROM ledger WHERE user_id = ?", {first.uid}));
  });
  EXPECT_NE(log.str().find(signal == SIGINT ? "stopping on SIGINT" : "stopping on SIGTERM"), std::string::npos);
  EXPECT_NE(log.str().find("stopped"), std::string::npos) << log.str();
}

INSTANTIATE_TEST_SUITE_P(Signals, GracefulStopTest, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) { return std::string(info.param == SIGINT ? "SIGINT" : "SIGTERM"); });

}  // namespace
}  // namespace server_test
