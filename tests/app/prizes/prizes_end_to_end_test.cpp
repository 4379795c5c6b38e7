// The prize scenes against the real server binary: spins until the reels have shown a
// fragment and a gems win, and a lottery draw; the server's ledger and fragment counts hold
// exactly what the screens showed.
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/frame/currency_element.h"
#include "app/net/session_config.h"
#include "app/net/user.h"
#include "tests/app/prizes/prizes_fixture.h"
#include "tests/app/store_query.h"
#include "tests/server/server_process.h"

using namespace app;

namespace {

using apptest::StoreQuery;

// A request's key is its second, so two identical spins in one second are one request to the
// server. A player's reels take seconds to stop; headless frames run flat out, so each spin
// waits for a second of its own.
void AwaitNextWallSecond(std::time_t& last) {
  while (std::time(nullptr) == last) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Read again after the wait, so the caller keeps the second its spin starts in. A caller that
  // begins with 0 does not wait the first time.
  last = std::time(nullptr);
}

// Each test gets its own server process, with store and log under dataDir, and a guest logged in
// on it. The ledger queries can therefore expect totals that start from nothing.
class PrizesEndToEndTest : public prizetest::PrizesTest {
 protected:
  void SetUp() override {
    PrizesTest::SetUp();
    engine::Clock::Set(nullptr);  // the server checks the request times against its own
    server = std::make_unique<server_test::ServerProcess>((dataDir / "server").string(),
                                                          (dataDir / "server.log").string());
    // Must come before Login, so that the login and every later request go to this process.
    ASSERT_TRUE(Client::SetTestBaseOverride(server->Url()));
    User::only().from = User::LoginFrom::Guest;
    bool done = false, ok = false;
    client().Login([&](bool success, std::optional<std::string>) {
      done = true;
      ok = success;
    });
    // Answers arrive while frames run, so the test has to keep running them. The callback writes
    // to locals of this method, which must still be alive when it is called.
    ASSERT_TRUE(Until([&] { return done; }));
    ASSERT_TRUE(ok);
  }
  void TearDown() override {
    // The server is stopped first, so its log is no longer being written when it is copied out.
    // The base teardown comes last because the log lies in the fixture's dataDir.
    server.reset();
    if (HasFailure()) {
      std::ifstream log(dataDir / "server.log");
      std::cerr << "server log:\n" << log.rdbuf();
    }
    PrizesTest::TearDown();
  }
  std::filesystem::path Store() const { return dataDir / "server" / "woodspin.sqlite"; }
  int64_t Uid() const { return User::only().uid; }
  std::unique_ptr<server_test::ServerProcess> server;
};

// Keeps its own tally of what each spin showed and compares it with the store at the end. Gems are
// checked by number of wins, by sum and by balance, so a win paid twice or with a wrong amount
// shows up.
TEST_F(PrizesEndToEndTest, TheLedgerHoldsExactlyTheWinsTheReelsShowed) {
  bool listed = false;
  client().SlotMachineInfo([&](bool ok, std::optional<std::vector<Piece>> list) {
    // The machine builds its reels from this shared list, so it has to be filled before the scene
    // opens.
    if (ok && list)
      for (auto& p : *list) SlotMachineScene::onlinePieces.push_back(std::make_shared<Piece>(p));
    listed = true;
  });
  ASSERT_TRUE(Until([&] { return listed; }));
  ASSERT_FALSE(SlotMachineScene::onlinePieces.empty());
  auto* machine = Open<SlotMachineScene>(SlotMachineScene::kSceneName);
  Frames(200);
  // From here on the balance is the test's own figure: each gems win is added to it, then it is
  // compared with the label and finally with the users table.
  int32_t balance = User::only().currency;
  ASSERT_EQ(machine->currency->count->text->text(), CurrencyElement::GetCurrencyText(balance));
  std::map<std::string, int> fragmentsShown;
  int64_t gemsShown = 0;
  int gemWins = 0, spins = 0;
  std::time_t spinSecond = 0;
  // Runs until both kinds of win have been seen. Results are random, so 40 spins are the limit
  // that keeps an unlucky run from going on for ever.
  while ((fragmentsShown.empty() || gemWins == 0) && spins < 40) {
    AwaitNextWallSecond(spinSecond);
    // Standing in for the video that gives five more once the free ones are used.
    if (!Cooldown::only().IsSlotMachineCooldown()) Cooldown::only().SlotMachineReset();
    // The cooldown may just have been reset outside the scene, so the buttons must be brought up
    // to date before the tap.
    machine->UpdateButtons();
    machine->SpinTap();
    // The answer sets the result that the reels stop on, so it is awaited first; the loop after it
    // runs until the reels and the fragment's animation have ended.
    ASSERT_TRUE(Until([&] { return machine->didFetchTrigger; }));
    while (machine->runTrigger || machine->pieceScaleTrigger) Frames(1);
    ++spins;
    // resultPieceIndexs holds, for each of the three columns, the index of the piece it stopped
    // on.
    std::string shown = *machine->allPieces[0][machine->resultPieceIndexs[0]]->icon;
    // There are three outcomes: gems under the code currency, no win under null, and otherwise the
    // code of a fragment.
    if (machine->resultCode == "currency") {
      for (int c = 0; c < 3; ++c) EXPECT_EQ(*machine->allPieces[c][machine->resultPieceIndexs[c]]->icon, shown);
      EXPECT_TRUE(shown.ends_with("gems"));
      auto* window = dynamic_cast<BigWinCurrencyWindow*>(machine->container->FrontWindow().get());
      ASSERT_TRUE(window);
      ASSERT_EQ(window->count->text->text(), "+" + std::to_string(machine->resultNum));
      gemsShown += machine->resultNum;
      ++gemWins;
      window->CloseTap();
      // Gives the balance label time to reach the new amount after the window has closed.
      Frames(200);
      balance += machine->resultNum;
      EXPECT_EQ(machine->currency->count->text->text(), CurrencyElement::GetCurrencyText(balance));
    } else if (machine->resultCode != "null") {
      for (int c = 0; c < 3; ++c) EXPECT_EQ(machine->allPieces[c][machine->resultPieceIndexs[c]]->code, machine->resultCode);
      // Three matching columns give one fragment, so the tally goes up by one for each spin.
      ++fragmentsShown[machine->resultCode];
    }
    // Checked after a spin without a win too, since a lock left on would swallow the next tap.
    EXPECT_FALSE(machine->mLockButtons);
  }
  ASSERT_GT(gemWins, 0) << "no gems win in " << spins << " spins";
  ASSERT_FALSE(fragmentsShown.empty()) << "no fragment in " << spins << " spins";
  std::string uid = std::to_string(Uid());
  EXPECT_EQ(StoreQuery(Store(), "SELECT COUNT(*) FROM ledger WHERE user_id = " + uid + " AND reason = 'slot_machine'"), gemWins);
  // SUM over no rows is NULL in SQL; COALESCE makes it 0, so the query yields a number either way.
  EXPECT_EQ(StoreQuery(Store(), "SELECT COALESCE(SUM(amount), 0) FROM ledger WHERE user_id = " + uid +
                               " AND reason = 'slot_machine'"),
            gemsShown);
  EXPECT_EQ(StoreQuery(Store(), "SELECT balance FROM users WHERE id = " + uid), balance);
  for (auto& [code, count] : fragmentsShown) {
    EXPECT_EQ(StoreQuery(Store(), "SELECT current FROM fragments WHERE user_id = " + uid + " AND prop_code = '" + code + "'"),
              count);
    for (auto& p : SlotMachineScene::onlinePieces)
      if (p->code == code) {
        EXPECT_EQ(p->current, count) << "the bubbles count what the server holds";
      }
  }
}

TEST_F(PrizesEndToEndTest, TheLotteryPaysExactlyTheCardItStopsOn) {
  bool loaded = false;
  // This call fills the card amounts and the day's total from the server, so it must finish before
  // the ring is built.
  client().LotteryStatus([&](bool) { loaded = true; });
  ASSERT_TRUE(Until([&] { return loaded; }));
  ASSERT_EQ(UserConfig::lotteryList.size(), 5u);
  ASSERT_EQ(UserConfig::lotteryTodayTotal, 0);
  auto* ring = Open<LotteryScene>(LotteryScene::kSceneName);
  int32_t before = User::only().currency;
  ring->StartTap();
  // rfind with position 0 is a prefix test: it accepts Base1 to Base5, the states in which the
  // ring rests.
  ASSERT_TRUE(Until([&] { return ring->animator->GetCurrentStateInfo(0).name.rfind("Base", 0) == 0; }));
  std::string state = ring->animator->GetCurrentStateInfo(0).name;
  // Drops the four letters of Base, so Base3 gives 3. The number counts from 1, hence k - 1 as the
  // list index below.
  int k = std::stoi(state.substr(4));
  // The card in front of the ring is the one of the state's amount.
  std::shared_ptr<LotteryElement> front;
  // The front card stands at x 0 and z 16 - 7 = 9. The other four slots lie well off the middle,
  // the nearest at a z of about 13.8, so only one card can match.
  for (auto& card : ring->lotterys)
    if (std::fabs(card->transform().WorldPosition().x) < 1e-3 && card->transform().WorldPosition().z < 10) front = card;
  ASSERT_TRUE(front);
  EXPECT_EQ(front->textMesh->text, std::to_string(UserConfig::lotteryList[k - 1]));
  // The amount comes from the ledger and not from the client, so a ring that stopped on a card
  // other than the one paid would fail here.
  int64_t paid = StoreQuery(Store(), "SELECT amount FROM ledger WHERE user_id = " + std::to_string(Uid()) +
                                    " AND reason = 'lucky_wheel'");
  EXPECT_EQ(front->textMesh->text, std::to_string(paid));
  Frames(200);
  EXPECT_EQ(ring->currency->count->text->text(), CurrencyElement::GetCurrencyText(before + static_cast<int32_t>(paid)));
}

}  // namespace
