// The headless app against a real server on a free loopback port, as a player starts it: the
// start-up scene, a sign-in with the first button, the main menu, PLAY, its own taps through
// the first round (boss level included), the reward in the win window (plain, or doubled after
// the simulated video), and back to the menu. The win window shows the reward the server pays
// and the server's ledger holds exactly that reward.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/app/program_run.h"
#include "tests/server/server_process.h"

namespace {

namespace fs = std::filesystem;

const std::string kBinaryDir = WOODSPIN_BINARY_DIR;

struct LedgerRow {
  int64_t user = 0, amount = 0, balanceAfter = 0;
  std::string reason;
};

std::vector<LedgerRow> Ledger(const fs::path& store) {
  std::vector<LedgerRow> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return rows;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT user_id, amount, balance_after, reason FROM ledger ORDER BY id", -1, &st, nullptr) ==
      SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW)
      rows.push_back({sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1), sqlite3_column_int64(st, 2),
                      reinterpret_cast<const char*>(sqlite3_column_text(st, 3))});
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return rows;
}

int64_t Balance(const fs::path& store, int64_t user) {
  sqlite3* db = nullptr;
  int64_t balance = -1;
  if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT balance FROM users WHERE id = ?", -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_int64(st, 1, user);
      if (sqlite3_step(st) == SQLITE_ROW) balance = sqlite3_column_int64(st, 0);
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return balance;
}

struct RewardCase {
  const char* reward;   // --autoplay-reward
  int64_t amount;       // the round reward of the development settings, times 2 by video
  const char* button;
  int64_t factor;       // amount / the reward the win window shows
};

class FirstRoundTest : public ::testing::TestWithParam<RewardCase> {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("woodspin-e2e-" + std::to_string(getpid()) + "-" + GetParam().reward);
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_P(FirstRoundTest, TheAppPlaysThroughTheBossLevelAndIsPaidTheRoundRewardOnce) {
  if (!apptest::AppAcceptsLocalServer()) GTEST_SKIP() << apptest::kReleaseBuildTalksOnlyToTheProduct;
  const RewardCase& c = GetParam();
  server_test::ServerProcess server((dir / "server").string());
  ASSERT_EQ(server.Url().rfind("http://127.0.0.1:", 0), 0u) << server.Url();
  // The ad network signs the video's proof and tells the server, as play.sh runs it.
  server_test::ProvidersProcess providers(server.Url());
  // The host's settings and the app's data in private folders; ads are watched to the end.
  std::string env = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=" + (dir / "config").string() +
                    " XDG_DATA_HOME=" + (dir / "data").string() + " WOODSPIN_HOST_AD_OUTCOME=success" +
                    " WOODSPIN_HOST_PROVIDERS_URL=" + providers.Url();
  apptest::ProgramRun app = apptest::RunApp("--headless --frames 20000 --server " + server.Url() +
                                                " --autoplay 6 --autoplay-reward " + c.reward,
                                            env);
  ASSERT_EQ(app.status, 0) << app.output;
  EXPECT_NE(app.output.find("Splash start"), std::string::npos) << app.output;
  EXPECT_NE(app.output.find("Autoplay taps Google"), std::string::npos) << app.output;
  EXPECT_NE(app.output.find("Autoplay taps Play"), std::string::npos) << app.output;
  EXPECT_NE(app.output.find("GameScene start"), std::string::npos) << app.output;
  // The window shows the round reward the server pays (doubled on the server after a video).
  EXPECT_NE(app.output.find("Autoplay sees the reward x" + std::to_string(c.amount / c.factor)), std::string::npos)
      << app.output;
  // Back in the menu after the game: the menu started twice.
  size_t menu = app.output.find("MainScene start");
  ASSERT_NE(menu, std::string::npos) << app.output;
  EXPECT_NE(app.output.find("MainScene start", menu + 1), std::string::npos) << app.output;
  EXPECT_NE(app.output.find("Autoplay is back in the menu"), std::string::npos) << app.output;
  EXPECT_NE(app.output.find("new/game/levelUp, success"), std::string::npos) << app.output;
  EXPECT_NE(app.output.find(std::string("Autoplay taps ") + c.button), std::string::npos) << app.output;
  EXPECT_NE(app.output.find("Autoplay reached level 6"), std::string::npos) << app.output;

  fs::path store = dir / "server" / "woodspin.sqlite";
  auto rows = Ledger(store);
  ASSERT_FALSE(rows.empty());
  int64_t user = rows.front().user;
  int roundRows = 0;
  int64_t sum = 0;
  for (auto& r : rows) {
    EXPECT_EQ(r.user, user) << "one player";
    sum += r.amount;
    EXPECT_EQ(r.balanceAfter, sum) << r.reason;
    if (r.reason == "level_up") {
      ++roundRows;
      EXPECT_EQ(r.amount, c.amount);
    }
  }
  EXPECT_EQ(roundRows, 1);
  EXPECT_EQ(Balance(store, user), sum);
}

INSTANTIATE_TEST_SUITE_P(Rewards, FirstRoundTest,
                         ::testing::Values(RewardCase{"plain", 100, "Get Button", 1},
                                           RewardCase{"double", 200, "Double Button", 2}),
                         [](const ::testing::TestParamInfo<RewardCase>& info) { return std::string(info.param.reward); });

}  // namespace
