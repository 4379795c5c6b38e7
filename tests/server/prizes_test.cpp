// Prize games over real HTTP: slot machine and pieces, lucky-number pools and their draw.

#include "server/api_error.h"
#include "server/economy/lucky_number.h"
#include "server/economy/scheduler.h"
#include "server/economy/slot_machine.h"
#include "tests/server/server_fixture.h"

#include <chrono>
#include <map>
#include <thread>

namespace server_test {
namespace {

// Players sign in over HTTP, play the slot machine or stake on lucky numbers, and their replies
// are checked against rows read straight from the store. PrizesTest holds the shared helpers, and
// each derived fixture shrinks the economy settings so that caps and periods are reached quickly.
// A typical test acts, moves time with clock.Advance, calls RunJobs to hold the draw that has come
// due, and then looks at states, messages and balances. The last test instead restarts the server
// with its own jobs running and waits for them in real time.
class PrizesTest : public ServerTest {
 protected:
  // Reads the stored balance rather than a reply, so it can confirm what currentAmount claims.
  std::int64_t Balance(const TestClient& c) { return Scalar("SELECT balance FROM users WHERE id = ?", {c.uid}); }
  void RunJobs() { server::economy::RunDueJobs(app->Store(), app->GetSettings(), clock.Now()); }
  // Without periodsNumber the server picks the period: the one open for bets, or the announced
  // next one once betting has closed.
  Json CurrentPool(TestClient& c) { return c.Get("reward_pool/get_reward_pool_info", {}, false).json; }
  // Counts a single page of 100, so the result cannot tell 100 messages from more.
  std::size_t Messages(TestClient& c) {
    return c.Get("get_messages", {{"app", std::string("woodspin")}, {"pageNum", std::int64_t{1}},
                                  {"pageSize", std::int64_t{100}}})
        .json.size();
  }
};

// One piece of three fragments at 10 gems each, and 40 spins a day. The tests below have these
// numbers written into them, so change both together.
class SmallSlotMachine : public PrizesTest {
 protected:
  void Adjust(server::Settings& s) override {
    s.economy.slotDailyCap = 40;
    // Keeps the first configured piece, which the tests expect to be piece_amazon_10. With a
    // second piece the spin test would see a fourth kind of outcome.
    s.economy.pieces.resize(1);
    s.economy.pieces[0].maxFragmentNum = 3;
    s.economy.pieces[0].fragmentPrice = 10;
  }
};

// Tallies 40 spins by outcome: "gems" for a gem win, otherwise the propCode, which is the text
// "null" when nothing was won.
TEST_F(SmallSlotMachine, SpinsGiveFragmentsGemsOrNothingUpToTheDailyCap) {
  auto client = SignedIn("device-A");
  std::map<std::string, int> outcomes;
  for (int i = 0; i < 40; ++i) {
    Reply spin = client->Post("user_prop/slot_machine_lottery", Json::object());
    ASSERT_EQ(spin.status, 200) << spin.body;
    // The two reply shapes are told apart by "variation": a gem win carries it with the new
    // balance, the others carry propCode and propNum.
    if (spin.json.contains("variation")) {
      EXPECT_TRUE(spin.json.contains("currentAmount"));
      outcomes["gems"]++;
    } else {
      outcomes[spin.json["propCode"].get<std::string>()]++;
      EXPECT_EQ(spin.json["propNum"], spin.json["propCode"] == "null" ? 0 : 1);
    }
  }
  // The loop used up the cap of 40, so this 41st spin on the same day is refused.
  EXPECT_EQ(client->Post("user_prop/slot_machine_lottery", Json::object()).Code(), "LIMIT.REACHED");
  EXPECT_GT(outcomes["gems"], 0);
  EXPECT_GT(outcomes["null"], 0);
  // A full piece stops giving fragments: at most three were won.
  EXPECT_GE(outcomes["piece_amazon_10"], 1);
  EXPECT_LE(outcomes["piece_amazon_10"], 3);
  // The lookups above have already put these three keys in the map, so a size of three proves that
  // no other propCode turned up.
  EXPECT_EQ(outcomes.size(), 3u);
  // A whole day later the cap has room again, whatever time of day the test began.
  clock.Advance(86400);
  EXPECT_EQ(client->Post("user_prop/slot_machine_lottery", Json::object()).status, 200);
}

// Follows one piece through its states: not_full, waiting once it has its fragments, lottery after
// the draw, and not_full again when the result is opened.
TEST_F(SmallSlotMachine, FullPieceWaitsForTheDrawAndOpeningItUsesTheSet) {
  auto client = SignedIn("device-A");
  auto other = SignedIn("device-B");
  Reply list = client->Get("user_prop/get_slot_machine_reward_list");
  ASSERT_EQ(list.status, 200);
  ASSERT_EQ(list.json.size(), 1u);
  EXPECT_EQ(list.json[0]["state"], "not_full");
  EXPECT_EQ(list.json[0]["currentFragmentNum"], 0);
  EXPECT_EQ(list.json[0]["lotteryPeriod"], 1);
  // Rounds the time down to midnight UTC: at second 1000000 the remainder is 49600, which gives
  // 950400.
  EXPECT_EQ(list.json[0]["previousDatetime"], clock.Now() - clock.Now() % 86400);

  Json buy = {{"num", 4}, {"propCode", "piece_amazon_10"}};
  EXPECT_EQ(client->Post("user_prop/buy_slot_machine_fragment", buy).Code(), "REQUEST.INVALID");  // more than needed
  EXPECT_EQ(client->Post("user_prop/buy_slot_machine_fragment", Json{{"num", 1}, {"propCode", "nope"}}).status, 404);
  // Taken after the two refused purchases, so the difference below belongs to the accepted one: 3
  // fragments at 10 gems are 30.
  std::int64_t before = Balance(*client);
  Reply bought = client->Post("user_prop/buy_slot_machine_fragment", Json{{"num", 3}, {"propCode", "piece_amazon_10"}});
  ASSERT_EQ(bought.status, 200) << bought.body;
  EXPECT_EQ(bought.json["variation"], -30);
  EXPECT_EQ(bought.json["currentAmount"], before - 30);
  EXPECT_EQ(client->Get("user_prop/get_slot_machine_reward_list").json[0]["state"], "waiting");
  // A full piece cannot be opened before its draw has been held.
  EXPECT_EQ(client->Post("user_prop/click_check_slot_machine_lottery", Json{{"propCode", "piece_amazon_10"}}).Code(),
            "REWARD.NOT.EARNED");

  // The next day's draw: the only entrant wins, and the piece shows the result to open.
  clock.Advance(86400);
  RunJobs();
  Reply drawn = client->Get("user_prop/get_slot_machine_reward_list");
  EXPECT_EQ(drawn.json[0]["state"], "lottery");
  EXPECT_EQ(drawn.json[0]["previousWinnerName"], "Player " + std::to_string(client->uid));
  // The other player had no fragments, so the draw leaves that player's piece as it was.
  EXPECT_EQ(other->Get("user_prop/get_slot_machine_reward_list").json[0]["state"], "not_full");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM messages WHERE user_id = ? AND source = '/piece_reward/winner'", {client->uid}), 1);
  RunJobs();  // the same draw is never held twice
  // Draws without entrants are left out of the count, so only the one with this player in it may
  // appear.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM piece_draws WHERE entrants > 0"), 1);

  Reply opened = client->Post("user_prop/click_check_slot_machine_lottery", Json{{"propCode", "piece_amazon_10"}});
  ASSERT_EQ(opened.status, 200) << opened.body;
  // Opening the result uses up the three fragments, and the player can start collecting again.
  EXPECT_EQ(opened.json["currentFragmentNum"], 0);
  EXPECT_EQ(client->Get("user_prop/get_slot_machine_reward_list").json[0]["state"], "not_full");
}

// Periods of ten minutes. The tests read lotteryTime from the pool instead of assuming how much of
// the period is left.
class LuckyNumberTest : public PrizesTest {
 protected:
  void Adjust(server::Settings& s) override { s.economy.luckyPeriodSeconds = 600; }
};

// Takes a period from RELEASE through CLEARING to ENDED, while the following one goes from
// UNISSUED to RELEASE.
TEST_F(LuckyNumberTest, PoolsMoveThroughTheirStatesAndBetsOnlyWhileOpen) {
  auto client = SignedIn("device-A");
  Json pool = CurrentPool(*client);
  ASSERT_TRUE(pool.is_object());
  EXPECT_EQ(pool["state"], "RELEASE");
  EXPECT_EQ(pool["anteNumberLimit"], 48);
  EXPECT_EQ(pool["rewardMultiple"], 49);
  EXPECT_GT(pool["lotteryTime"].get<std::int64_t>(), clock.Now());
  const std::int64_t period = pool["periodsNumber"].get<std::int64_t>();
  // The next period can be looked up before it opens, but one five periods ahead is not found.
  Json next = client->Get("reward_pool/get_reward_pool_info", {{"periodsNumber", period + 1}}, false).json;
  EXPECT_EQ(next["state"], "UNISSUED");
  EXPECT_EQ(client->Get("reward_pool/get_reward_pool_info", {{"periodsNumber", period + 5}}, false).status, 404);

  Reply bet = client->Post("ante_info/ante", {{"anteParam", {{"7", 100}, {"12", 150}}}});
  ASSERT_EQ(bet.status, 200) << bet.body;
  EXPECT_EQ(bet.json["variation"], -250);
  // anteParam maps a number, written as text, to a whole amount. Each case breaks one rule: 99 is
  // one below the minimum of 100, and 0 and 50 lie just outside 1 to 49.
  const std::pair<const char*, Json> refused[] = {
      {"below the minimum", {{"anteParam", {{"3", 99}}}}},
      {"number out of range", {{"anteParam", {{"50", 100}}}}},
      {"number zero", {{"anteParam", {{"0", 100}}}}},
      {"not a number", {{"anteParam", {{"x", 100}}}}},
      {"amount not a number", {{"anteParam", {{"3", "100"}}}}},
      {"empty", {{"anteParam", Json::object()}}},
  };
  for (const auto& [name, data] : refused) EXPECT_EQ(client->Post("ante_info/ante", data).Code(), "REQUEST.INVALID") << name;
  // Topping up a number already staked may be below the minimum.
  EXPECT_EQ(client->Post("ante_info/ante", {{"anteParam", {{"7", 5}}}}).status, 200);
  // Well formed but more than the player owns, so it gets a code of its own instead of
  // REQUEST.INVALID.
  EXPECT_EQ(client->Post("ante_info/ante", {{"anteParam", {{"9", 1000000}}}}).Code(), "COINS.ARE.NOT.ENOUGH.TO.PAY");

  Reply current = client->Get("ante_info/get_ante_info");
  // The top-up is a row of its own: 100 on 7, 150 on 12 and 5 on 7 make three bets, 255 in total,
  // from one user.
  ASSERT_EQ(current.json.size(), 3u);
  EXPECT_EQ(current.json[0]["anteNumber"], 7);
  EXPECT_EQ(current.json[0]["anteAmount"], 100);
  EXPECT_EQ(current.json[0]["rewardPoolPeriodsNumber"], period);
  EXPECT_EQ(CurrentPool(*client)["anteAmountTotal"], 255);
  EXPECT_EQ(CurrentPool(*client)["anteUserCount"], 1);

  // Past the draw time the period closes; until the next one opens, bets are refused.
  clock.Advance(pool["lotteryTime"].get<std::int64_t>() - clock.Now());
  Reply late = client->Post("ante_info/ante", {{"anteParam", {{"7", 100}}}});
  EXPECT_EQ(late.status, 400);
  EXPECT_EQ(late.Code(), "BETTING.NOT.OPEN");
  EXPECT_EQ(client->Get("reward_pool/get_reward_pool_info", {{"periodsNumber", period}}, false).json["state"], "CLEARING");
  Json announced = CurrentPool(*client);
  EXPECT_EQ(announced["periodsNumber"], period + 1);
  EXPECT_EQ(announced["state"], "UNISSUED");
  // The list of current bets follows the announced period, which has none yet. The old bets are
  // still stored, as the count at the end shows.
  EXPECT_TRUE(client->Get("ante_info/get_ante_info").json.empty());
  RunJobs();
  Json ended = client->Get("reward_pool/get_reward_pool_info", {{"periodsNumber", period}}, false).json;
  EXPECT_EQ(ended["state"], "ENDED");
  EXPECT_GE(ended["winningNumber"].get<std::int64_t>(), 1);
  EXPECT_LE(ended["winningNumber"].get<std::int64_t>(), 49);
  // The next period opens once luckyClearingSeconds have passed since the draw time.
  clock.Advance(app->GetSettings().economy.luckyClearingSeconds);
  EXPECT_EQ(CurrentPool(*client)["state"], "RELEASE");
  EXPECT_EQ(client->Post("ante_info/ante", {{"anteParam", {{"7", 100}}}}).status, 200);
  // The refused bets left no rows: the old period keeps its three and the new one has just the bet
  // above.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM bets WHERE period = ?", {period}), 3);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM bets WHERE period = ?", {period + 1}), 1);
}

// Stakes differ by number, so the amount paid shows which bet won. The winnings must arrive once,
// through the message, however often jobs, reads or draws are repeated.
TEST_F(LuckyNumberTest, TheDrawPaysEveryWinningStakeExactlyOnce) {
  auto alice = SignedIn("device-A");
  auto bob = SignedIn("device-B");
  Grant(alice->uid, 100000);
  Grant(bob->uid, 100000);
  const std::int64_t period = CurrentPool(*alice)["periodsNumber"].get<std::int64_t>();
  // Alice stakes on every number, so one of her bets wins; Bob on number 1 only.
  Json all = Json::object();
  // Number 7 gets 107, and so on up to 149 for 49. Together that is 4900 + 1225 = 6125, well
  // within the grant.
  for (int n = 1; n <= 49; ++n) all[std::to_string(n)] = 100 + n;
  ASSERT_EQ(alice->Post("ante_info/ante", {{"anteParam", all}}).status, 200);
  ASSERT_EQ(bob->Post("ante_info/ante", {{"anteParam", {{"1", 200}}}}).status, 200);
  const std::int64_t aliceBefore = Balance(*alice), bobBefore = Balance(*bob);

  // Draws the period at once, without moving the clock to its lotteryTime.
  app->Store().Transact([&](server::store::Transaction& tx) {
    server::economy::Context ctx{tx, app->GetSettings(), clock.Now()};
    server::economy::DrawPoolNow(ctx, period);
  });
  RunJobs();
  RunJobs();  // a second pass of the jobs must not pay again
  Json ended = alice->Get("reward_pool/get_reward_pool_info", {{"periodsNumber", period}}, false).json;
  ASSERT_EQ(ended["state"], "ENDED");
  const std::int64_t winning = ended["winningNumber"].get<std::int64_t>();
  // The winnings ride on the winner's message: nothing is paid until it is read.
  EXPECT_EQ(Balance(*alice), aliceBefore);
  EXPECT_EQ(Balance(*bob), bobBefore);
  auto firstMessage = [](TestClient& c) {
    return c.Get("get_messages", {{"app", std::string("woodspin")}, {"pageNum", std::int64_t{1}},
                                  {"pageSize", std::int64_t{100}}})
        .json[0];
  };
  Json aliceMessage = firstMessage(*alice);
  EXPECT_EQ(aliceMessage["source"], "/lucky_number_reward/winner");
  // The stake times the multiple of 49: if 7 wins, 107 * 49 = 5243.
  EXPECT_EQ(aliceMessage["rewardAmount"], (100 + winning) * 49);
  Reply read = alice->Post("read_message", {{"messageIdList", {aliceMessage["id"]}}});
  ASSERT_EQ(read.status, 200) << read.body;
  EXPECT_EQ(read.json[0]["rewardRespondDto"]["currentAmount"], aliceBefore + (100 + winning) * 49);
  // Reading the message again answers without a reward part, and the balance stays where the first
  // reading put it.
  EXPECT_FALSE(alice->Post("read_message", {{"messageIdList", {aliceMessage["id"]}}}).json[0].contains("rewardRespondDto"));
  EXPECT_EQ(Balance(*alice), aliceBefore + (100 + winning) * 49);
  Json bobMessage = firstMessage(*bob);
  // A losing player gets a message too, under another source and with an amount of 0. If 1 wins,
  // Bob is due 200 * 49 = 9800.
  EXPECT_EQ(bobMessage["source"], winning == 1 ? "/lucky_number_reward/winner" : "/lucky_number_reward");
  EXPECT_EQ(bobMessage["rewardAmount"], winning == 1 ? 200 * 49 : 0);
  EXPECT_EQ(Scalar("SELECT SUM(payout) FROM bets WHERE period = ?", {period}),
            (100 + winning) * 49 + (winning == 1 ? 200 * 49 : 0));
  // Drawing an ended period again is refused and pays nothing.
  EXPECT_THROW(app->Store().Transact([&](server::store::Transaction& tx) {
                 server::economy::Context ctx{tx, app->GetSettings(), clock.Now()};
                 server::economy::DrawPoolNow(ctx, period);
               }),
               server::ApiError);
  EXPECT_EQ(Balance(*alice), aliceBefore + (100 + winning) * 49);

  // History by period: the latest period first, each bet marked won or lost.
  Reply history = alice->Get("ante_info/get_ante_info_by_serial_num", {{"serialNum", std::int64_t{0}}});
  ASSERT_EQ(history.json.size(), 49u);
  int wins = 0;
  // In a bet, winningNumber is a true or false mark, while in the pool reply above it is the
  // number drawn.
  for (const Json& bet : history.json) wins += bet["winningNumber"].get<bool>() ? 1 : 0;
  EXPECT_EQ(wins, 1);
  EXPECT_TRUE(alice->Get("ante_info/get_ante_info_by_serial_num", {{"serialNum", std::int64_t{1}}}).json.empty());
  Reply page = alice->Get("ante_info/get_ante_info_for_page", {{"pageNum", std::int64_t{1}}, {"pageSize", std::int64_t{10}}});
  EXPECT_EQ(page.json.size(), 10u);
  // A new period is open after the draw.
  EXPECT_EQ(CurrentPool(*alice)["state"], "RELEASE");
  EXPECT_GT(CurrentPool(*alice)["periodsNumber"].get<std::int64_t>(), period);
}

TEST_F(LuckyNumberTest, TheRunningServerDrawsAClosedPeriodByItself) {
  // This test starts the clock-driven jobs the fixture leaves off.
  app->Stop();
  // Destroys the old server before the new one is built on the same dataDir. Assigning over it
  // would construct the second while the first still existed.
  app.reset();
  server::Settings settings = server::DevelopmentSettings();
  // These settings are fresh, so the short period has to be applied again by hand.
  Adjust(settings);
  app = std::make_unique<server::ServerApp>(std::move(settings), dataDir, clock);
  // Port 0 lets the system choose a free port, so the new number must be stored before a client
  // signs in. The last argument turns the jobs on.
  port = app->Start("127.0.0.1", 0, true);
  auto client = SignedIn("device-A");
  Json pool = CurrentPool(*client);
  const std::int64_t period = pool["periodsNumber"].get<std::int64_t>();
  ASSERT_EQ(client->Post("ante_info/ante", {{"anteParam", {{"7", 100}}}}).status, 200);
  clock.Advance(pool["lotteryTime"].get<std::int64_t>() - clock.Now() + 1);
  std::string state;
  // The jobs run in real time, so this polls every 100 ms for about six seconds and stops as soon
  // as the period has ended.
  for (int i = 0; i < 60 && state != "ENDED"; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    state = client->Get("reward_pool/get_reward_pool_info", {{"periodsNumber", period}}, false).json["state"];
  }
  EXPECT_EQ(state, "ENDED");
  // Won or lost, the single bet brings exactly one message.
  EXPECT_EQ(Messages(*client), 1);
}

}  // namespace
}  // namespace server_test
