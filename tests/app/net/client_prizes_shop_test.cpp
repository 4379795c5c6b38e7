// Answer reading of the prize-game, shop and notice operations.
#include "app/frame/currency_behaviour.h"
#include "app/host/bridge.h"
#include "tests/app/net/client_fixture.h"

namespace {

using app::Client;
using app::GlobalConfig;
using app::Json;
using app::User;
using app::UserConfig;
using apptest::ClientTest;

// Two helpers cover the common callback shapes: List for operations that hand over a list and Done
// for those that report success alone. Operations with other callbacks set their answer and wait
// by hand.
class PrizeShopTest : public ClientTest {
 protected:
  // Callers must name T, since it cannot be deduced from the lambda they pass as start.
  template <class T>
  std::pair<bool, std::optional<std::vector<T>>> List(
      const std::string& path, const std::string& body,
      const std::function<void(Client::DoneList<T>)>& start) {
    Answer(path, 200, body);
    bool done = false;
    std::pair<bool, std::optional<std::vector<T>>> out;
    // The callback writes to locals of this function, which is sound only because the wait below
    // keeps them alive until it has run.
    start([&](bool ok, std::optional<std::vector<T>> list) {
      out = {ok, std::move(list)};
      done = true;
    });
    // An ASSERT cannot be used in a function that returns a value. After a time-out the test
    // therefore goes on with false and no list, and the failure is already recorded.
    EXPECT_TRUE(Until([&] { return done; })) << path;
    return out;
  }
  // A false result can mean a refused answer or a time-out; the latter also fails the EXPECT
  // below.
  bool Done(const std::string& path, const std::string& body, const std::function<void(Client::Done)>& start) {
    Answer(path, 200, body);
    bool done = false, ok = false;
    start([&](bool s) {
      ok = s;
      done = true;
    });
    EXPECT_TRUE(Until([&] { return done; })) << path;
    return ok;
  }
};

// Four entries test full and sparse members. The state "waiting" maps to Waiting and "lottery" to
// Draw, while an unknown one such as "odd" falls back to Progress.
TEST_F(PrizeShopTest, SlotMachinePrizes) {
  auto [ok, list] = List<app::Piece>(
      "user_prop/get_slot_machine_reward_list",
      R"([{"propCode":"p1","name":"Phone","picture":"http://x/p.png","state":"waiting","fragmentPrice":10,)"
      R"("maxFragmentNum":50,"currentFragmentNum":3,"previousWinnerName":"Al","previousWinnerPicture":"http://x/a",)"
      R"("previousDatetime":1700000000,"lotteryPeriod":7},{"state":"lottery"},{"state":"odd"},{"name":null}])",
      [&](auto cb) { client().SlotMachineInfo(cb); });
  ASSERT_TRUE(ok);
  ASSERT_EQ(list->size(), 4u);
  const app::Piece& p = (*list)[0];
  EXPECT_EQ(p.code, "p1");
  EXPECT_EQ(p.icon, "http://x/p.png");
  EXPECT_EQ(p.status, app::Piece::Status::Waiting);
  EXPECT_EQ(p.price, 10);
  EXPECT_EQ(p.max, 50);
  EXPECT_EQ(p.current, 3);
  EXPECT_EQ(p.lastWinnerAvatar, "http://x/a");
  EXPECT_EQ(p.lastDrawTime, 1700000000);
  // The answer counts the period in days and the piece holds seconds, so 7 becomes 604800.
  EXPECT_EQ(p.period, 7 * 86400);
  EXPECT_EQ((*list)[1].status, app::Piece::Status::Draw);
  EXPECT_EQ((*list)[2].status, app::Piece::Status::Progress);
  // A null name gives an empty optional; the entry itself stays in the list.
  EXPECT_FALSE((*list)[3].name);

  // An object where the array belongs is a failure without a list, which callers can tell from an
  // empty list.
  auto bad = List<app::Piece>("user_prop/get_slot_machine_reward_list", R"({"a":1})",
                              [&](auto cb) { client().SlotMachineInfo(cb); });
  EXPECT_FALSE(bad.first);
  EXPECT_FALSE(bad.second);
}

// A spin yields either a prop or currency. The prop needs both propCode and propNum: with the code
// alone the result is "currency" with amount 0, and the balance stays at 500.
TEST_F(PrizeShopTest, SlotMachineSpinAndPieces) {
  struct Case {
    std::string answer;
    std::string code;
    int32_t amount;
    int32_t currency;
  } cases[] = {
      {R"({"propCode":"p1","propNum":2})", "p1", 2, 500},
      {R"({"variation":30,"currentAmount":530})", "currency", 30, 530},
      {R"({"propCode":"p1"})", "currency", 0, 500},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // Both are reset, because the second case raises the balance to 530 and would spoil the check
    // of the third.
    User::only().currency = 500;
    User::only().currencyDelta = 0;
    int sounds = WinSounds();
    Answer("user_prop/slot_machine_lottery", 200, c.answer);
    bool done = false;
    std::string code;
    int32_t amount = -1;
    client().SlotMachineGo([&](bool ok, std::string cd, int32_t n) {
      EXPECT_TRUE(ok);
      code = cd;
      amount = n;
      done = true;
    });
    ASSERT_TRUE(Until([&] { return done; }));
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(amount, c.amount);
    EXPECT_EQ(User::only().currency, c.currency);
    EXPECT_EQ(WinSounds(), sounds);  // the scene refreshes later
  }

  KnowServerKey();
  User::only().currency = 100;
  // The balance is taken from currentAmount, so 100 becomes 80. The envelope lists num before
  // propCode, the reverse of the argument order.
  EXPECT_TRUE(Done("user_prop/buy_slot_machine_fragment", R"({"variation":-20,"currentAmount":80})",
                   [&](auto cb) { client().PieceBuy("p1", 2, cb); }));
  EXPECT_EQ(User::only().currency, 80);
  EXPECT_EQ(common::CompactJson(OpenedAt("user_prop/buy_slot_machine_fragment")), R"({"num":2,"propCode":"p1"})");
  // Drawing needs nothing from the answer; an empty object is enough for success.
  EXPECT_TRUE(Done("user_prop/click_check_slot_machine_lottery", "{}", [&](auto cb) { client().PieceDraw("p1", cb); }));
  EXPECT_EQ(common::CompactJson(OpenedAt("user_prop/click_check_slot_machine_lottery")), R"({"propCode":"p1"})");
}

// A period of -1 or 0 asks for the current pool: the query has no periodsNumber and the result is
// also kept in GlobalConfig. Period 5 is named in the query and its pool goes to the caller alone.
// An unknown state reads as Ended, while an answer without any state gives Unissued.
TEST_F(PrizeShopTest, BettingPool) {
  struct Case {
    int32_t period;
    std::string answer;
    std::string targetStart;
    app::BettingPool::State state;
    bool current;
  } cases[] = {
      {-1, R"({"periodsNumber":9,"state":"RELEASE","anteNumberLimit":48,"rewardMultiple":40,"lotteryTime":1700,)"
           R"("anteAmountTotal":9000000000,"anteUserCount":12,"winningNumber":7})",
       "/reward_pool/get_reward_pool_info?signature=", app::BettingPool::State::Release, true},
      {5, R"({"state":"WHATEVER"})", "/reward_pool/get_reward_pool_info?periodsNumber=5&signature=",
       app::BettingPool::State::Ended, false},
      {0, R"([1])", "/reward_pool/get_reward_pool_info?signature=", app::BettingPool::State::Unissued, true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // Emptied first, so a pool found there afterwards must come from this call.
    GlobalConfig::currentBettingPool.reset();
    Answer("reward_pool/get_reward_pool_info", 200, c.answer);
    bool done = false;
    std::shared_ptr<app::BettingPool> pool;
    client().BettingStatus(c.period, [&](bool ok, std::shared_ptr<app::BettingPool> p) {
      EXPECT_TRUE(ok);
      pool = p;
      done = true;
    });
    ASSERT_TRUE(Until([&] { return done; }));
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->state, c.state);
    // Compares pointers, so for the current pool the caller and GlobalConfig must share one object
    // and not hold equal copies.
    EXPECT_EQ(GlobalConfig::currentBettingPool == pool, c.current);
    // rfind with position 0 tests for a prefix. The check stops at "signature=", so the
    // signature's value is not compared.
    EXPECT_EQ(SeenAt("reward_pool/get_reward_pool_info").back().target.rfind(c.targetStart, 0), 0u);
  }
  // The first case's numbers, 64-bit total included.
  Answer("reward_pool/get_reward_pool_info", 200, R"({"anteAmountTotal":9000000000,"anteNumberLimit":48})");
  bool done = false;
  client().BettingStatus(-1, [&](bool, std::shared_ptr<app::BettingPool>) { done = true; });
  ASSERT_TRUE(Until([&] { return done; }));
  // Nine billion does not fit into 32 bits, so a narrower field or conversion on the way would
  // show here.
  EXPECT_EQ(GlobalConfig::currentBettingPool->currentCurrencyTotal, 9000000000LL);
  EXPECT_EQ(GlobalConfig::currentBettingPool->numberLimit, 48);

  Answer("reward_pool/get_reward_pool_info", 500, "");
  // Must be cleared again, or the wait below would end at once on the previous call's true.
  done = false;
  client().BettingStatus(-1, [&](bool ok, std::shared_ptr<app::BettingPool> p) {
    EXPECT_FALSE(ok);
    EXPECT_FALSE(p);
    done = true;
  });
  ASSERT_TRUE(Until([&] { return done; }));
}

// Covers placing bets and the three ways of reading them back. They treat the same kind of entry
// differently: the current bets are kept one by one, while the history of a period is merged by
// number.
TEST_F(PrizeShopTest, BetsAndBetLists) {
  KnowServerKey();
  User::only().uid = 42;
  // Number 7 appears twice on purpose. The amounts are sent as an object keyed by number, so the
  // later count of 3 replaces the 10 and is not added to it.
  std::vector<app::Betting> bets(3);
  bets[0].number = 7;
  bets[0].count = 10;
  bets[1].number = 12;
  bets[1].count = 5;
  bets[2].number = 7;
  bets[2].count = 3;
  EXPECT_TRUE(Done("ante_info/ante", R"({"variation":-13})", [&](auto cb) { client().Betting(bets, cb); }));
  EXPECT_EQ(common::CompactJson(OpenedAt("ante_info/ante")), R"({"anteParam":{"7":3,"12":5}})");

  // One answer serves both readings below: number 7 comes twice, the second time without
  // winningNumber, and number 9 has no amount.
  const std::string items =
      R"([{"rewardPoolPeriodsNumber":4,"anteNumber":7,"anteAmount":10,"ctime":1700000000,"winningNumber":true},)"
      R"({"anteNumber":3,"anteAmount":1,"winningNumber":false},{"anteNumber":7,"anteAmount":5},{"anteNumber":9}])";
  auto current = List<app::Betting>("ante_info/get_ante_info", items, [&](auto cb) { client().BettingCurrent(cb); });
  ASSERT_TRUE(current.first);
  ASSERT_EQ(current.second->size(), 4u);
  EXPECT_EQ((*current.second)[0].period, 4);
  EXPECT_EQ((*current.second)[0].ts, 1700000000);
  // The entry says winningNumber true, but a bet read as current is reported as waiting all the
  // same.
  EXPECT_EQ((*current.second)[0].state, app::Betting::State::Wait);
  EXPECT_EQ(SeenAt("ante_info/get_ante_info").back().target.rfind("/ante_info/get_ante_info?uid=42&signature=", 0), 0u);

  auto history = List<app::Betting>("ante_info/get_ante_info_by_serial_num", items,
                                     [&](auto cb) { client().BettingPeriodHistory(4, cb); });
  ASSERT_TRUE(history.first);
  std::vector<std::tuple<int, int, app::Betting::State>> merged;
  for (auto& b : *history.second) merged.push_back({b.number, b.count, b.state});
  // The amounts for 7 add up, 10 + 5 = 15, and the win from its first entry survives the second,
  // which has no result. Number 9 has neither amount nor result, so it gives 0 and Wait. The list
  // is ordered by number, not by arrival.
  EXPECT_EQ(merged, (std::vector<std::tuple<int, int, app::Betting::State>>{
                        {3, 1, app::Betting::State::Lost},
                        {7, 15, app::Betting::State::Win},
                        {9, 0, app::Betting::State::Wait}}));
  EXPECT_EQ(SeenAt("ante_info/get_ante_info_by_serial_num").back().target.rfind(
                "/ante_info/get_ante_info_by_serial_num?serialNum=4&uid=42&signature=", 0),
            0u);

  // An empty period history counts as a failure with no list, whereas an empty list of current
  // bets, checked next, is a success.
  auto empty = List<app::Betting>("ante_info/get_ante_info_by_serial_num", "[]",
                                   [&](auto cb) { client().BettingPeriodHistory(4, cb); });
  EXPECT_FALSE(empty.first);
  EXPECT_FALSE(empty.second);
  auto emptyCurrent = List<app::Betting>("ante_info/get_ante_info", "[]", [&](auto cb) { client().BettingCurrent(cb); });
  EXPECT_TRUE(emptyCurrent.first);
  EXPECT_TRUE(emptyCurrent.second->empty());
  // The object is refused as a list, but the request has gone out, so its paging parameters can
  // still be checked below.
  auto page = List<app::Betting>("ante_info/get_ante_info_for_page", "{}",
                                  [&](auto cb) { client().BettingHistory(2, 20, cb); });
  EXPECT_FALSE(page.first);
  EXPECT_EQ(SeenAt("ante_info/get_ante_info_for_page").back().target.rfind(
                "/ante_info/get_ante_info_for_page?pageNum=2&pageSize=20&uid=42&signature=", 0),
            0u);
}

// Follows the shop from the list of areas through the cards of one area to the redemption of a
// card.
TEST_F(PrizeShopTest, AreasCardsAndRedemption) {
  UserConfig::areaList = {"old"};
  // An answer that is no array still reports success but leaves the old areas in place. A caller
  // cannot tell from the result whether the list was replaced.
  EXPECT_TRUE(Done("areas", R"({"a":1})", [&](auto cb) { client().AreaList(cb); }));
  EXPECT_EQ(UserConfig::areaList, (std::vector<std::string>{"old"}));
  EXPECT_TRUE(Done("areas", R"(["US","DE",5])", [&](auto cb) { client().AreaList(cb); }));
  // The new list replaces "old" entirely, and the number 5 is kept as the text "5".
  EXPECT_EQ(UserConfig::areaList, (std::vector<std::string>{"US", "DE", "5"}));

  KnowServerKey();
  // Some members change their names on the way: diamond becomes cost, currency becomes symbol and
  // price becomes count.
  auto cards = List<app::ShopCard>(
      "reward/list",
      R"([{"area":"US","diamond":5000,"id":3,"name":"Google Play and Amazon","currencyCode":"USD","currency":"$",)"
      R"("price":5},{"name":"PayPal"},{}])",
      [&](auto cb) { client().ShopCardList("US", cb); });
  ASSERT_TRUE(cards.first);
  ASSERT_EQ(cards.second->size(), 3u);
  const app::ShopCard& c = (*cards.second)[0];
  EXPECT_EQ(c.region, "US");
  EXPECT_EQ(c.cost, 5000);
  EXPECT_EQ(c.id, 3);
  EXPECT_EQ(c.currencyCode, "USD");
  EXPECT_EQ(c.symbol, "$");
  EXPECT_EQ(c.count, 5);
  // The card's name mentions both Google Play and Amazon, so this pins which one wins when the
  // kind is worked out from the name.
  EXPECT_EQ(c.kind(), app::ShopCard::Kind::Amazon);
  EXPECT_EQ((*cards.second)[1].kind(), app::ShopCard::Kind::Paypal);
  EXPECT_EQ((*cards.second)[2].kind(), app::ShopCard::Kind::Unknown);
  EXPECT_EQ(common::CompactJson(OpenedAt("reward/list")), R"({"area":"US"})");

  User::only().currency = 6000;
  EXPECT_TRUE(Done("reward/exchange", R"({"variation":-5000,"currentAmount":1000})",
                   [&](auto cb) { client().ShopCard(3, "a@b.c", "", cb); }));
  EXPECT_EQ(User::only().currency, 1000);
  // The empty phone is sent as an empty string and not left out.
  EXPECT_EQ(common::CompactJson(OpenedAt("reward/exchange")), R"({"id":3,"email":"a@b.c","phone":""})");
}

TEST_F(PrizeShopTest, RecordsMessagesAndRoll) {
  auto records = List<app::Record>(
      "new/reward/exchage/record",
      R"({"orders":[{"id":1,"mtime":1700000000,"name":"Card","currency":"$","price":5,"diamond":5000,"status":4}]})",
      [&](auto cb) { client().CardRecordList(1, 10, cb); });
  ASSERT_TRUE(records.first);
  ASSERT_EQ(records.second->size(), 1u);
  // 1700000000 is 22:13 UTC on the 14th, which is 06:13 on the 15th at this offset.
  EXPECT_EQ((*records.second)[0].time, "15/11/2023");  // at +8
  EXPECT_EQ((*records.second)[0].GetStatusMessage(), "Rejected");
  EXPECT_EQ((*records.second)[0].cost, 5000);
  // An empty orders array is a valid result with an empty list; the missing member checked next is
  // a failure.
  EXPECT_TRUE(List<app::Record>("new/reward/exchage/record", R"({"orders":[]})",
                                [&](auto cb) { client().CardRecordList(1, 10, cb); })
                  .second->empty());
  EXPECT_FALSE(List<app::Record>("new/reward/exchage/record", R"({})",
                                 [&](auto cb) { client().CardRecordList(1, 10, cb); })
                   .first);

  // The second message is an empty object and is kept, with its title unset.
  auto messages = List<app::Message>(
      "get_messages", R"([{"id":4,"title":"Hi","content":"Body","rewardAmount":50,"source":"sys"},{}])",
      [&](auto cb) { client().MessagesList(1, 100, cb); });
  ASSERT_TRUE(messages.first);
  EXPECT_EQ((*messages.second)[0].rewardCount, 50);
  EXPECT_EQ((*messages.second)[0].source, "sys");
  EXPECT_FALSE((*messages.second)[1].title);

  KnowServerKey();
  User::only().currency = 1000;
  int sounds = WinSounds();
  // The answer has one entry per message read, and the second holds no reward. It must not reset
  // the delta, which stays at 50, and must not cause a second win sound.
  EXPECT_TRUE(Done("read_message", R"([{"rewardRespondDto":{"variation":50,"currentAmount":1050}},{}])",
                   [&](auto cb) { client().MessagesRead({4, 5}, cb); }));
  EXPECT_EQ(User::only().currency, 1050);
  EXPECT_EQ(User::only().currencyDelta, 50);
  EXPECT_EQ(WinSounds(), sounds + 1);
  EXPECT_EQ(common::CompactJson(OpenedAt("read_message")), R"({"messageIdList":[4,5]})");

  // The second entry has a price but no currency. Its price is not taken over, so the count stays
  // 0 and the symbol stays empty.
  auto roll = List<app::Redeem>(
      "exchange/leaderboard",
      R"({"recentExchangeInfo":[{"ctime":1700000000,"username":"Al","currency":"$","price":5},{"price":5}]})",
      [&](auto cb) { client().RollList(1, 20, cb); });
  ASSERT_TRUE(roll.first);
  EXPECT_EQ((*roll.second)[0].ts, 1700000000);
  EXPECT_EQ((*roll.second)[0].symbol, "$");
  EXPECT_EQ((*roll.second)[0].count, 5);
  EXPECT_FALSE((*roll.second)[1].symbol);
  EXPECT_EQ((*roll.second)[1].count, 0);
  EXPECT_EQ(SeenAt("exchange/leaderboard").back().target.rfind("/exchange/leaderboard?pageNum=1&pageSize=20&signature=", 0),
            0u);
  EXPECT_FALSE(List<app::Redeem>("exchange/leaderboard", "[]", [&](auto cb) { client().RollList(1, 20, cb); }).first);
}

// Plain reports are posted through ReportMgr and offer no callback, so the test watches the peer
// for their arrival. The encrypted one goes through the client and does report back.
TEST_F(PrizeShopTest, EventReportsGoToHostAndServer) {
  // Creates the client on the fixture's host up front, since the posts below do not pass through
  // client().
  app::Client::only(host);
  engine::LogCapture log;
  app::ReportMgr::SHOP_GO_BETTING.Post();
  app::ReportMgr::EventMap empty;
  app::ReportMgr::MAIN_GO_BETTING.Post(empty);
  // Waiting for both requests matters, because the checks below look up both codes.
  ASSERT_TRUE(Until([&] { return SeenAt("app/event").size() == 2; }));
  // Requests in flight together arrive in any order.
  std::map<std::string, Json> byCode;
  for (auto& r : SeenAt("app/event")) {
    Json body = *common::ParseJson(r.body);
    byCode[body.value("eventCode", "")] = body;
  }
  // The code sent need not equal the constant's name: SHOP_GO_BETTING goes out as SHOW_GO_BETTING,
  // and this pins the text the server gets.
  ASSERT_TRUE(byCode.count("SHOW_GO_BETTING"));
  ASSERT_TRUE(byCode.count("MAIN_GO_BETTING"));
  // Posting without a map and posting an empty one have the same effect: content is left out, not
  // sent empty.
  EXPECT_FALSE(byCode["SHOW_GO_BETTING"].contains("content"));
  EXPECT_FALSE(byCode["MAIN_GO_BETTING"].contains("content"));

  KnowServerKey();
  bool done = false;
  // No answer was set for v2/event, so the peer's default of 200 with "{}" applies. Only the
  // envelope is of interest here, and the success flag is ignored.
  client().ReportEncrypt("X", "c", [&](bool) { done = true; });
  ASSERT_TRUE(Until([&] { return done; }));
  EXPECT_EQ(common::CompactJson(OpenedAt("v2/event")), R"({"eventCode":"X","content":"c"})");
}

}  // namespace
