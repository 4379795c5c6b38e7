// Slot machine, pieces and lucky-number betting operations.
#include <algorithm>
#include <map>

#include "app/net/answer_reader.h"
#include "app/net/client.h"
#include "app/net/draw_check.h"
#include "app/net/session_config.h"
#include "app/net/user.h"

namespace app {

using answer::Member;
using answer::ToInt;
using answer::ToLong;
using answer::ReadText;
using answer::ToText;

namespace {

// Fills what a bet list and a period history share. The state and drawCheck fields keep the
// struct's defaults; BettingPeriodHistory() sets them when the element has a "winningNumber".
app::Betting ReadBetting(const Json& item) {
  app::Betting b;
  if (auto* v = Member(item, "rewardPoolPeriodsNumber")) b.period = ToInt(*v);
  if (auto* v = Member(item, "anteNumber")) b.number = ToInt(*v);
  if (auto* v = Member(item, "anteAmount")) b.count = ToInt(*v);
  if (auto* v = Member(item, "ctime")) b.ts = ToLong(*v);
  return b;
}

// Makes the answer handler shared by BettingCurrent() and BettingHistory(). An empty array is a
// success with an empty list here, while BettingPeriodHistory() treats it as a failure.
Client::AnswerCallback BettingList(Client::DoneList<app::Betting> callback) {
  return [callback](bool ok, const Json& answer, const std::optional<std::string>&) {
    if (!ok || !answer.is_array()) {
      callback(false, std::nullopt);
      return;
    }
    std::vector<app::Betting> list;
    for (const auto& item : answer) list.push_back(ReadBetting(item));
    callback(true, std::move(list));
  };
}

// A drawn bet of the period history: the draw must hold, and "won" must mean the drawn number.
DrawCheck CheckHistoryDraw(const Json& item, const app::Betting& b) {
  const Json* drawn = Member(item, "drawnNumber");
  const Json* limit = Member(item, "anteNumberLimit");
  // The check needs both members. If one is missing although a seed or commitment was sent, the
  // evidence is incomplete and counts as failed; with neither of those there is nothing to check.
  if (!drawn || !limit) return Member(item, "drawSeed") || Member(item, "drawCommitment") ? DrawCheck::Failed
                                                                                           : DrawCheck::Unchecked;
  const int64_t number = ToLong(*drawn);
  DrawCheck check = CheckDraw(item, b.period, ToLong(*limit), number);
  // With 7 drawn, a bet on 7 marked lost fails, since false differs from true, and so does a bet
  // on 3 marked won; a bet on 3 marked lost stays Passed.
  if (check == DrawCheck::Passed && (b.state == app::Betting::State::Win) != (b.number == number)) {
    engine::Log::Error("Draw check failed: No." + std::to_string(b.period) + " marks a bet on " +
                       std::to_string(b.number) + " against the drawn " + std::to_string(number));
    return DrawCheck::Failed;
  }
  return check;
}

}  // namespace

void Client::SlotMachineInfo(DoneList<Piece> callback) {
  StartGet("user_prop/get_slot_machine_reward_list", {{"uid", int64_t{User::only().uid}}},
           [callback](bool ok, const Json& answer, const std::optional<std::string>&) {
             if (!ok || !answer.is_array()) {
               callback(false, std::nullopt);
               return;
             }
             std::vector<Piece> list;
             for (const auto& item : answer) {
               Piece p;
               ReadText(item, "propCode", p.code);
               ReadText(item, "name", p.name);
               ReadText(item, "picture", p.icon);
               // An absent state keeps the default of Piece, while a text that is not known here
               // counts as Progress.
               if (auto* v = Member(item, "state")) {
                 std::string s = ToText(*v);
                 if (s == "waiting")
                   p.status = Piece::Status::Waiting;
                 else if (s == "lottery")
                   p.status = Piece::Status::Draw;
                 else
                   p.status = Piece::Status::Progress;
               }
               if (auto* v = Member(item, "fragmentPrice")) p.price = ToInt(*v);
               if (auto* v = Member(item, "maxFragmentNum")) p.max = ToInt(*v);
               if (auto* v = Member(item, "currentFragmentNum")) p.current = ToInt(*v);
               ReadText(item, "previousWinnerName", p.lastWinnerName);
               ReadText(item, "previousWinnerPicture", p.lastWinnerAvatar);
               if (auto* v = Member(item, "previousDatetime")) p.lastDrawTime = ToLong(*v);
               // Widened before the product: 3 gives 259200, and from 24856 on a 32-bit product
               // would overflow.
               if (auto* v = Member(item, "lotteryPeriod")) p.period = int64_t{ToInt(*v)} * 86400;
               list.push_back(std::move(p));
             }
             callback(true, std::move(list));
           });
}

void Client::SlotMachineGo(std::function<void(bool, std::string, int32_t)> callback) {
  StartPost("user_prop/slot_machine_lottery", true, Json::object(),
            [callback](bool ok, const Json& answer, const std::optional<std::string>&) {
              if (!ok) {
                callback(false, "", 0);
                return;
              }
              auto* code = Member(answer, "propCode");
              auto* num = Member(answer, "propNum");
              // A prop win needs both members: {"propCode":"p_1","propNum":2} gives "p_1" and 2.
              // With just one of them, the answer is read as a currency win.
              if (code && num) {
                callback(true, ToText(*code), ToInt(*num));
                return;
              }
              // A currency win: stored now, shown by the scene after its animation.
              UpdateCurrency(answer, false);
              // The word "currency" stands where a prop code would, which is how the caller can
              // tell the two kinds of win apart.
              callback(true, "currency", User::only().currencyDelta);
            });
}

void Client::PieceBuy(std::string code, int32_t num, Done callback) {
  Json data = Json::object();
  data["num"] = num;
  data["propCode"] = std::move(code);
  StartPost("user_prop/buy_slot_machine_fragment", true, std::move(data),
            [callback](bool ok, const Json& answer, const std::optional<std::string>&) {
              if (ok) UpdateCurrency(answer, true);
              callback(ok);
            });
}

void Client::PieceDraw(std::string code, Done callback) {
  Json data = Json::object();
  data["propCode"] = std::move(code);
  // Only success or failure comes back; the piece's new state has to be fetched with
  // SlotMachineInfo().
  StartPost("user_prop/click_check_slot_machine_lottery", true, std::move(data),
            [callback](bool ok, const Json&, const std::optional<std::string>&) { callback(ok); });
}

// A period of 0 or less is sent without a number, and its pool becomes
// GlobalConfig::currentBettingPool. A positive one, such as 12, asks for that period and leaves
// the current pool alone.
void Client::BettingStatus(int32_t period, std::function<void(bool, std::shared_ptr<BettingPool>)> callback) {
  Query query;
  if (period > 0) query["periodsNumber"] = int64_t{period};
  StartGet("reward_pool/get_reward_pool_info", std::move(query),
           [callback, period](bool ok, const Json& answer, const std::optional<std::string>&) {
             if (!ok) {
               callback(false, nullptr);
               return;
             }
             auto pool = std::make_shared<BettingPool>();
             if (auto* v = Member(answer, "periodsNumber")) pool->period = ToInt(*v);
             if (auto* v = Member(answer, "state")) {
               std::string s = ToText(*v);
               pool->state = s == "UNISSUED"   ? BettingPool::State::Unissued
                             : s == "RELEASE"  ? BettingPool::State::Release
                             : s == "CLEARING" ? BettingPool::State::Clearing
                                               : BettingPool::State::Ended;
             }
             if (auto* v = Member(answer, "anteNumberLimit")) pool->numberLimit = ToInt(*v);
             if (auto* v = Member(answer, "rewardMultiple")) pool->rewardMultiple = ToInt(*v);
             if (auto* v = Member(answer, "lotteryTime")) pool->lotteryTime = ToInt(*v);
             if (auto* v = Member(answer, "anteAmountTotal")) pool->currentCurrencyTotal = ToLong(*v);
             if (auto* v = Member(answer, "anteUserCount")) pool->currentUserTotal = ToInt(*v);
             if (auto* v = Member(answer, "winningNumber")) pool->winNumber = ToInt(*v);
             ReadText(answer, "drawCommitment", pool->drawCommitment);
             ReadText(answer, "drawSeed", pool->drawSeed);
             // Runs when the pool is filled and before anyone else gets hold of it, so no pool is
             // handed out before the check has run.
             CheckPoolDraw(answer, *pool);
             // The callback gets the same object, so a change made through one pointer shows in
             // the other. Code holding an earlier pool keeps that one.
             if (period <= 0) GlobalConfig::currentBettingPool = pool;
             callback(true, pool);
           });
}

void Client::Betting(std::vector<app::Betting> bettings, Done callback) {
  Json param = Json::object();
  // Sends an object of number to amount, such as {"7":100,"12":50}. Pass one bet per number: a
  // second bet on 7 would replace the first amount, not add to it.
  for (const auto& b : bettings) param[std::to_string(b.number)] = b.count;
  Json data = Json::object();
  data["anteParam"] = std::move(param);
  StartPost("ante_info/ante", true, std::move(data),
            [callback](bool ok, const Json& answer, const std::optional<std::string>&) {
              if (ok) UpdateCurrency(answer, true);
              callback(ok);
            });
}

void Client::BettingCurrent(DoneList<app::Betting> callback) {
  StartGet("ante_info/get_ante_info", {{"uid", int64_t{User::only().uid}}}, BettingList(std::move(callback)));
}

void Client::BettingHistory(int32_t pageNum, int32_t pageSize, DoneList<app::Betting> callback) {
  Query query{{"pageNum", int64_t{pageNum}}, {"pageSize", int64_t{pageSize}}, {"uid", int64_t{User::only().uid}}};
  StartGet("ante_info/get_ante_info_for_page", std::move(query), BettingList(std::move(callback)));
}

void Client::BettingPeriodHistory(int32_t index, DoneList<app::Betting> callback) {
  Query query{{"serialNum", int64_t{index}}, {"uid", int64_t{User::only().uid}}};
  StartGet("ante_info/get_ante_info_by_serial_num", std::move(query),
           [callback](bool ok, const Json& answer, const std::optional<std::string>&) {
             if (!ok || !answer.is_array()) {
               callback(false, std::nullopt);
               return;
             }
             // One bet per number: the first element keeps its fields, later ones add counts.
             std::map<int32_t, app::Betting> merged;
             for (const auto& item : answer) {
               app::Betting b = ReadBetting(item);
               // Here "winningNumber" says whether this bet won, not which number was drawn as in
               // BettingStatus(); the drawn one comes as "drawnNumber". An element without it
               // keeps the default state and drawCheck.
               if (auto* w = Member(item, "winningNumber")) {
                 b.state = answer::ToBool(*w) ? app::Betting::State::Win : app::Betting::State::Lost;
                 // Has to follow the line above, because the check compares b.state with the drawn
                 // number.
                 b.drawCheck = CheckHistoryDraw(item, b);
               }
               // Bets of 100 and 50 on 7 and one of 20 on 3 become 7 with 150 and 3 with 20. When
               // the number is there already, emplace() changes nothing and `it` points at the
               // earlier bet. The std::max below needs Failed to be the greatest DrawCheck value.
               auto [it, fresh] = merged.emplace(b.number, b);
               if (!fresh) {
                 it->second.count += b.count;
                 // One failed element fails its period's bet.
                 it->second.drawCheck = std::max(it->second.drawCheck, b.drawCheck);
               }
             }
             // A period without bets is reported as a failure, so a caller that hears true has at
             // least one bet in the list.
             if (merged.empty()) {
               callback(false, std::nullopt);
               return;
             }
             std::vector<app::Betting> list;
             // The map is ordered by number, so the list comes out ascending whatever order the
             // server used.
             for (auto& [number, b] : merged) list.push_back(b);
             callback(true, std::move(list));
           });
}

}  // namespace app
