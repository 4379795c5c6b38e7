// The lucky-number game against the real server binary with ten-second periods and numbers 1
// to 4: stakes on every number through the bet window, the period draws by itself, the scene
// reopens at the end of the countdown, the winner's message pays once when read, and the
// history shows the bets with a draw that checks out.
#include <sqlite3.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "app/net/session_config.h"
#include "app/net/user.h"
#include "app/prizes/bet_history_window.h"
#include "app/prizes/betting_scene.h"
#include "app/prizes/join_window.h"
#include "app/prizes/prize_hooks.h"
#include "tests/app/prizes/prizes_fixture.h"
#include "tests/server/server_process.h"

using namespace app;

namespace {

int64_t Query(const std::filesystem::path& store, const std::string& sql) {
  sqlite3* db = nullptr;
  int64_t out = -1;
  if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      out = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out;
}

class BettingEndToEndTest : public prizetest::PrizesTest {
 protected:
  void SetUp() override {
    PrizesTest::SetUp();
    engine::Clock::Set(nullptr);  // the server's periods run on the real clock
    GlobalConfig::currentBettingPool.reset();
    // The development settings with short periods and four numbers, so four stakes surely win.
    std::ifstream in(std::string(WOODSPIN_SOURCE_DIR) + "/settings/server.dev.json");
    auto settings = Json::parse(in);
    auto& lucky = settings["economy"]["luckyNumber"];
    lucky["periodSeconds"] = 10;
    lucky["clearingSeconds"] = 1;
    lucky["numberLimit"] = 3;
    // The test asks for the pool again and again while it waits for the draw.
    settings["limits"]["getsPerMinutePerAddress"] = 0;
    settingsPath = (dataDir / "server.json").string();
    std::ofstream(settingsPath) << settings.dump(2);
    server = std::make_unique<server_test::ServerProcess>((dataDir / "server").string(),
                                                          (dataDir / "server.log").string(), settingsPath);
    ASSERT_TRUE(Client::SetTestBaseOverride(server->Url()));
    User::only().from = User::LoginFrom::Guest;
    bool done = false, ok = false;
    client().Login([&](bool success, std::optional<std::string>) {
      done = true;
      ok = success;
    });
    ASSERT_TRUE(Until([&] { return done; }));
    ASSERT_TRUE(ok);
  }
  void TearDown() override {
    PrizeHooks::showMessage = nullptr;
    server.reset();
    PrizesTest::TearDown();
  }
  std::shared_ptr<BettingPool> Pool(int32_t period) {
    std::shared_ptr<BettingPool> pool;
    bool done = false;
    client().BettingStatus(period, [&](bool, std::shared_ptr<BettingPool> p) {
      pool = p;
      done = true;
    });
    EXPECT_TRUE(Until([&] { return done; }));
    return pool;
  }
  BettingScene* Current() { return dynamic_cast<BettingScene*>(RootScene::GetCurrentSceneScript()); }
  std::filesystem::path Store() const { return dataDir / "server" / "woodspin.sqlite"; }
  int Admin(const std::string& command) {
    std::string line = std::string(WOODSPIN_BINARY_DIR) + "/server/woodspin-server admin --data '" +
                       (dataDir / "server").string() + "' --settings '" + settingsPath + "' " + command + " >/dev/null";
    int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string settingsPath;
  std::unique_ptr<server_test::ServerProcess> server;
};

TEST_F(BettingEndToEndTest, BetDrawReadTheWinningMessageAndSeeTheBetInTheHistory) {
  auto pool = Pool(-1);
  ASSERT_TRUE(pool);
  ASSERT_EQ(pool->numberLimit, 3);
  ASSERT_TRUE(pool->drawCommitment) << "committed before the first bet";
  const int32_t period = pool->period;
  const int32_t before = User::only().currency;
  ASSERT_GE(before, 400);

  auto* scene = Open<BettingScene>(BettingScene::kSceneName);
  Frames(5);
  EXPECT_FALSE(scene->numberElements[4]->active()) << "numbers 1 to 4";
  for (int i = 0; i < 4; ++i) scene->numberElements[static_cast<size_t>(i)]->button->onClick().Invoke();
  scene->JoinTap();
  Frames(1);
  auto window = std::dynamic_pointer_cast<BettingWindow>(scene->container->FrontWindow());
  ASSERT_TRUE(window);
  for (int n = 1; n <= 4; ++n) {
    window->numberElements.at(n)->button->onClick().Invoke();
    window->input->inputField->ActivateInputField();
    window->input->inputField->SetText("100");
    window->input->inputField->DeactivateInputField();
  }
  window->OkTap();
  ASSERT_TRUE(Until([&] { return std::dynamic_pointer_cast<JoinWindow>(scene->container->FrontWindow()) != nullptr; }));
  EXPECT_EQ(User::only().currency, before - 400);
  EXPECT_EQ(Query(Store(), "SELECT COUNT(*) FROM bets WHERE period = " + std::to_string(period)), 4);

  // The countdown ends at the draw time and opens the scene again for the next period.
  ASSERT_TRUE(nettest::RunFramesUntil([&] { return Current() && Current() != scene; }, 40000));
  Frames(2);
  EXPECT_GT(Current()->rollText->text->text(), "No. " + std::to_string(period));
  ASSERT_TRUE(nettest::RunFramesUntil(
      [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        auto drawn = Pool(period);
        return drawn && drawn->state == BettingPool::State::Ended;
      },
      30000));

  // Back in the scene once the draw is in: the winner's message, read as its window's OK reads it.
  std::vector<Message> shown;
  PrizeHooks::showMessage = [&](const Message& m) {
    shown.push_back(m);
    client().MessagesRead({m.id}, [](bool) {});
  };
  Current()->ChangeScene(BettingScene::kSceneName);
  const int32_t won = 100 * 49;
  ASSERT_TRUE(Until([&] { return User::only().currency == before - 400 + won; }));
  // On a slow machine the next period's countdown may have ended too and shown it once more
  // before it was read: the same message, paid once all the same.
  ASSERT_FALSE(shown.empty());
  for (const Message& m : shown) EXPECT_EQ(m.id, shown[0].id);
  EXPECT_EQ(shown[0].source, "/lucky_number_reward/winner");
  EXPECT_EQ(shown[0].rewardCount, won);
  auto* again = Current();
  ASSERT_TRUE(again);
  ASSERT_TRUE(Until([&] { return again->lastWinNumber > 0; }));
  EXPECT_EQ(again->numberElements[static_cast<size_t>(again->lastWinNumber - 1)]->mBetStatus,
            NumberElement::BetStatus::WinBet);
  EXPECT_TRUE(again->drawCheckText->active());
  EXPECT_NE(again->drawCheckText->text->text().find("checked"), std::string::npos);
  const std::string uid = std::to_string(User::only().uid);
  EXPECT_EQ(Query(Store(), "SELECT balance FROM users WHERE id = " + uid), before - 400 + won);
  EXPECT_EQ(Query(Store(), "SELECT COUNT(*) FROM ledger WHERE user_id = " + uid + " AND reason = 'message'"), 1);
  // Reading it again pays nothing (a second later: within one second the wire calls it the same request).
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  bool reread = false;
  client().MessagesRead({shown[0].id}, [&](bool) { reread = true; });
  ASSERT_TRUE(Until([&] { return reread; }));
  EXPECT_EQ(User::only().currency, before - 400 + won);
  EXPECT_EQ(Query(Store(), "SELECT balance FROM users WHERE id = " + uid), before - 400 + won);

  // The history: one header, four bets, one of them won, and a draw that checks out.
  again->RecordTap();
  Frames(1);
  auto history = std::dynamic_pointer_cast<BetHistoryWindow>(again->container->FrontWindow());
  ASSERT_TRUE(history);
  ASSERT_TRUE(Until([&] { return !history->isLoading && !history->bettings.empty(); }));
  EXPECT_EQ(history->periods, std::set<int32_t>{period});
  ASSERT_EQ(history->bettings.size(), 4u);
  int wins = 0;
  for (const Betting& b : history->bettings) {
    EXPECT_EQ(b.count, 100);
    EXPECT_EQ(b.drawCheck, DrawCheck::Passed) << b.number;
    wins += b.state == Betting::State::Win ? 1 : 0;
  }
  EXPECT_EQ(wins, 1);
  server.reset();  // the admin command opens the store itself
  EXPECT_EQ(Admin("verify-draws"), 0);
}

}  // namespace
