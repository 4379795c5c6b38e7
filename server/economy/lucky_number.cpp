/*
 * Runs numbered betting periods in the pools table from announcement to result and answers
 * players' requests about them. AdvancePools moves the states by the operation's time and leaves
 * closed periods in CLEARING, where DrawClosedPools or DrawPoolNow settles them through Draw. The
 * seed is stored when a period is created and read back at its draw; answers show its commitment
 * from the start and the seed only after the end. Stakes leave the balance in PlaceBets, while
 * winnings go out as message rewards.
 */
#include "server/economy/lucky_number.h"

#include "server/api_error.h"
#include "server/economy/fields.h"
#include "server/economy/messages.h"
#include "server/economy/random.h"
#include "server/economy/wallet.h"

#include "common/crypto.h"
#include "common/lucky_draw.h"

#include <map>

namespace server::economy {
namespace {

// Rows selected with this list are read by position, for example 2 for lottery_time, 3 for
// number_limit, 7 for seed. Add a new column at the end, or every such index has to move.
constexpr const char* kPoolColumns =
    "period, state, lottery_time, number_limit, reward_multiple, winning_number, open_time, seed, commitment";

// The next draw time on the period grid, at least 10 seconds away.
std::int64_t NextDrawTime(std::int64_t now, std::int64_t period) {
  // With a period of 600, a time of 1195 gives 1200, only 5 seconds away, so the result becomes
  // 1800. A time exactly on the grid, such as 1200, also gives 1800. The period is a divisor and
  // must not be 0.
  std::int64_t next = now - now % period + period;
  if (next - now < 10) next += period;
  return next;
}

// Copies the number limit and the multiple into the row, so a later change of settings does not
// touch periods already created. The seed is stored as hex text, which Draw decodes again.
void CreatePool(Context& ctx, std::int64_t period, const char* state, std::int64_t open, std::int64_t lottery) {
  const Economy& e = ctx.settings.economy;
  // The seed is fixed now, before the period takes a bet; only its hash is published until the draw.
  std::string seed = common::NewLuckySeed();
  ctx.tx.Exec(
      "INSERT INTO pools (period, state, open_time, lottery_time, number_limit, reward_multiple, seed, commitment) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
      {period, state, open, lottery, std::int64_t{e.luckyNumberLimit}, std::int64_t{e.luckyRewardMultiple},
       common::HexLower(seed), common::LuckyCommitment(seed)});
}

common::Json PoolAnswer(Context& ctx, const store::Row& pool) {
  std::int64_t period = pool.Int(0);
  // An aggregate without GROUP BY yields one row even when there are no bets, so totals can be
  // read without a test; COALESCE turns the empty sum into 0.
  auto totals = ctx.tx.One("SELECT COALESCE(SUM(amount), 0), COUNT(DISTINCT user_id) FROM bets WHERE period = ?", {period});
  common::Json answer = common::Json::object();
  answer["periodsNumber"] = period;
  answer["state"] = pool.Text(1);
  answer["anteNumberLimit"] = pool.Int(3);
  answer["rewardMultiple"] = pool.Int(4);
  answer["lotteryTime"] = pool.Int(2);
  answer["anteAmountTotal"] = totals->Int(0);
  answer["anteUserCount"] = totals->Int(1);
  answer["winningNumber"] = pool.Int(5);
  if (!pool.IsNull(8)) answer["drawCommitment"] = pool.Text(8);
  // The winning number follows from the seed, the period and the limit, so showing the seed before
  // the end would give the result away while bets are open.
  if (pool.Text(1) == "ENDED" && !pool.IsNull(7)) answer["drawSeed"] = pool.Text(7);
  return answer;
}

std::optional<store::Row> OpenPool(Context& ctx) {
  return ctx.tx.One(std::string("SELECT ") + kPoolColumns + " FROM pools WHERE state = 'RELEASE' ORDER BY period LIMIT 1");
}

// The period the app shows: the open one; during a settlement the one about to open.
store::Row CurrentPool(Context& ctx) {
  // Must come first: even on an empty table it leaves an open or an announced period, so the
  // queries below have a row to return.
  AdvancePools(ctx);
  if (auto open = OpenPool(ctx)) return *open;
  if (auto next = ctx.tx.One(std::string("SELECT ") + kPoolColumns +
                             " FROM pools WHERE state = 'UNISSUED' ORDER BY period LIMIT 1")) {
    return *next;
  }
  return *ctx.tx.One(std::string("SELECT ") + kPoolColumns + " FROM pools ORDER BY period DESC LIMIT 1");
}

}  // namespace

std::optional<std::int64_t> BetNumber(const std::string& key, std::int64_t numberLimit) {
  // Plain decimal only: no sign, no leading zero, no spaces.
  if (key.empty() || key.size() > 18 || key[0] == '0') return std::nullopt;
  std::int64_t number = 0;
  for (char c : key) {
    if (c < '0' || c > '9') return std::nullopt;
    // At most 18 digits reach this loop, so the number stays below 10^18 and cannot overflow.
    number = number * 10 + (c - '0');
  }
  // The limit itself is not the highest number: with a limit of 9, "10" is accepted and "11" is
  // not. Draw uses the same upper end in its UniformInt call.
  if (number < 1 || number > numberLimit + 1) return std::nullopt;
  return number;
}

namespace {

common::Json BetItem(const store::Row& row) {
  common::Json item = common::Json::object();
  item["rewardPoolPeriodsNumber"] = row.Int(0);
  item["anteNumber"] = row.Int(1);
  item["anteAmount"] = row.Int(2);
  item["ctime"] = row.Int(3);
  return item;
}

// Settles one closed period: finds the winning number, notes the payout on each winning bet, sends
// each bettor one message and ends the period. Any state but CLEARING is skipped, so a second call
// for the same period pays nothing again.
void Draw(Context& ctx, std::int64_t period) {
  auto pool = ctx.tx.One("SELECT number_limit, reward_multiple, state, seed FROM pools WHERE period = ?", {period});
  if (!pool || pool->Text(2) != "CLEARING") return;
  // Periods from before committed seeds keep the old, uncheckable draw.
  std::int64_t winning = 0;
  if (pool->IsNull(3)) {
    winning = UniformInt(1, pool->Int(0) + 1);
  } else {
    std::optional<std::string> seed = common::HexDecode(pool->Text(3));
    // A damaged seed would publish a draw nobody can check: leave the period undrawn.
    if (!seed || seed->size() != common::kLuckySeedBytes) {
      throw store::StoreError("lucky-number period " + std::to_string(period) + " has a damaged seed");
    }
    winning = common::LuckyNumber(*seed, period, pool->Int(0));
  }
  std::int64_t multiple = pool->Int(1);
  std::map<std::int64_t, std::int64_t> won;  // user -> gems won
  for (const store::Row& bet :
       ctx.tx.Query("SELECT id, user_id, amount FROM bets WHERE period = ? AND number = ? ORDER BY id", {period, winning})) {
    std::int64_t payout = bet.Int(2) * multiple;
    ctx.tx.Exec("UPDATE bets SET payout = ? WHERE id = ?", {payout, bet.Int(0)});
    // A player can hold several bets on one number. With a multiple of 40, bets of 10 and 5 get
    // payouts of 400 and 200, and the player gets one message worth 600.
    won[bet.Int(1)] += payout;
  }
  const std::string no = "No." + std::to_string(period);
  for (const store::Row& player : ctx.tx.Query("SELECT DISTINCT user_id FROM bets WHERE period = ? ORDER BY user_id", {period})) {
    std::int64_t uid = player.Int(0);
    auto it = won.find(uid);
    if (it != won.end()) {
      // The winnings ride on the message and are paid when it is read (once, as every
      // message reward), so the read answer is what brings the new balance to the app.
      PostMessage(ctx, uid, "Lucky number " + no,
                  "The winning number of " + no + " is " + std::to_string(winning) + ".\nYou won " +
                      std::to_string(it->second) + " gems!",
                  it->second, "/lucky_number_reward/winner");
    } else {
      // A reward of 0 makes this a plain notice: ReadMessages credits only amounts above 0.
      PostMessage(ctx, uid, "Lucky number " + no,
                  "The winning number of " + no + " is " + std::to_string(winning) + ". Good luck next time!", 0,
                  "/lucky_number_reward");
    }
  }
  // From here on Draw skips the period, and PoolAnswer and BetsOfSerial begin to show its seed.
  ctx.tx.Exec("UPDATE pools SET state = 'ENDED', winning_number = ?, drawn_at = ? WHERE period = ?",
              {winning, ctx.now, period});
}

}  // namespace

// The steps build on each other: close the period that is due, open a successor if none is open,
// then announce the one after it. A second run at the same time finds nothing left to change.
void AdvancePools(Context& ctx) {
  const Economy& e = ctx.settings.economy;
  // Reads first: most calls find nothing due and must not need the write lock.
  if (ctx.tx.One("SELECT 1 FROM pools WHERE state = 'RELEASE' AND lottery_time <= ?", {ctx.now})) {
    ctx.tx.Exec("UPDATE pools SET state = 'CLEARING' WHERE state = 'RELEASE' AND lottery_time <= ?", {ctx.now});
  }
  if (!OpenPool(ctx)) {
    auto next = ctx.tx.One("SELECT period, open_time, lottery_time FROM pools WHERE state = 'UNISSUED' ORDER BY period LIMIT 1");
    // An announced period is usable only while its draw time is still ahead. If its opening time
    // has not come yet, no period is open and PlaceBets refuses bets.
    if (next && next->Int(2) > ctx.now) {
      // Announced: it opens once the settlement of the closed period is over.
      if (next->Int(1) <= ctx.now) ctx.tx.Exec("UPDATE pools SET state = 'RELEASE' WHERE period = ?", {next->Int(0)});
    } else {
      // Nothing announced, or it is overdue (the server was down): open a fresh period.
      ctx.tx.Exec("DELETE FROM pools WHERE state = 'UNISSUED'");
      // The announcement was deleted first so that its number is used again: with 41 closed and 42
      // overdue, the fresh period is 42.
      std::int64_t period = ctx.tx.Scalar("SELECT COALESCE(MAX(period), 0) FROM pools") + 1;
      CreatePool(ctx, period, "RELEASE", ctx.now, NextDrawTime(ctx.now, e.luckyPeriodSeconds));
    }
  }
  std::optional<store::Row> open = OpenPool(ctx);
  if (open && !ctx.tx.One("SELECT 1 FROM pools WHERE state = 'UNISSUED'")) {
    std::int64_t lottery = open->Int(2);
    // With a draw at 1200, a clearing time of 60 and a period of 600, the successor opens at 1260
    // and draws at 1800. Counting from the draw time rather than from now keeps draws evenly
    // spaced.
    CreatePool(ctx, open->Int(0) + 1, "UNISSUED", lottery + e.luckyClearingSeconds, lottery + e.luckyPeriodSeconds);
  }
}

// Does not look at the clock: a period past its draw time is drawn only once AdvancePools has set
// it to CLEARING.
int DrawClosedPools(Context& ctx) {
  int drawn = 0;
  for (const store::Row& row : ctx.tx.Query("SELECT period FROM pools WHERE state = 'CLEARING' ORDER BY period")) {
    Draw(ctx, row.Int(0));
    ++drawn;
  }
  return drawn;
}

common::Json DrawPoolNow(Context& ctx, std::int64_t period) {
  auto pool = ctx.tx.One("SELECT state FROM pools WHERE period = ?", {period});
  if (!pool) Refuse(codes::kNotFound, 404);
  if (pool->Text(0) == "ENDED") Refuse(codes::kAlreadyDone);
  // Draw accepts only CLEARING, so the state is forced first. A draw time still ahead is pulled
  // back to now; one already past stays as it was.
  ctx.tx.Exec("UPDATE pools SET state = 'CLEARING', lottery_time = CASE WHEN lottery_time > ? THEN ? ELSE lottery_time END "
              "WHERE period = ?",
              {ctx.now, ctx.now, period});
  Draw(ctx, period);
  // The next period opens now instead of at its announced time.
  ctx.tx.Exec("UPDATE pools SET open_time = CASE WHEN open_time > ? THEN ? ELSE open_time END WHERE state = 'UNISSUED'",
              {ctx.now, ctx.now});
  // Has to follow the change of open_time, or the announced period would still be waiting. Its
  // draw time stays: if a period due at 1200 is drawn at 1000, the next one opens at 1000 and
  // still draws at 1800, given the times used in AdvancePools.
  AdvancePools(ctx);
  return PoolInfo(ctx, period);
}

DrawAudit AuditDraws(Context& ctx) {
  DrawAudit audit;
  for (const store::Row& row : ctx.tx.Query(
           "SELECT period, number_limit, winning_number, seed, commitment FROM pools WHERE state = 'ENDED' ORDER BY period")) {
    // Only a row without both seed and commitment counts as uncommitted. If just one is missing,
    // the row goes on to the check instead of passing as an old period.
    if (row.IsNull(3) && row.IsNull(4)) {
      ++audit.uncommitted;
      continue;
    }
    ++audit.checked;
    if (!common::LuckyDrawHolds(row.Text(3), row.Text(4), row.Int(0), row.Int(1), row.Int(2))) {
      audit.failedPeriods.push_back(row.Int(0));
    }
  }
  return audit;
}

common::Json PoolInfo(Context& ctx, std::int64_t period) {
  if (period <= 0) return PoolAnswer(ctx, CurrentPool(ctx));
  AdvancePools(ctx);
  auto pool = ctx.tx.One(std::string("SELECT ") + kPoolColumns + " FROM pools WHERE period = ?", {period});
  if (!pool) Refuse(codes::kNotFound, 404);
  return PoolAnswer(ctx, *pool);
}

common::Json PlaceBets(Context& ctx, std::int64_t uid, const common::Json& data) {
  const Economy& e = ctx.settings.economy;
  auto param = data.find("anteParam");
  if (param == data.end() || !param->is_object() || param->empty() || param->size() > 49) Refuse(codes::kBadRequest);
  AdvancePools(ctx);
  std::optional<store::Row> open = OpenPool(ctx);
  if (!open || ctx.now >= open->Int(2)) Refuse(codes::kBettingClosed);  // settlement time
  const store::Row& pool = *open;
  std::int64_t period = pool.Int(0);
  std::int64_t total = 0;
  std::map<std::int64_t, std::int64_t> bets;  // number -> amount
  for (auto it = param->begin(); it != param->end(); ++it) {
    // "07" or "+7" would be a second key for 7 and slip past the per-number cap.
    std::optional<std::int64_t> number = BetNumber(it.key(), pool.Int(3));
    if (!number || !it.value().is_number_integer()) Refuse(codes::kBadRequest);
    std::int64_t amount = it.value().get<std::int64_t>();
    // Bounding the amount by itself first keeps the sums below small, and emplace refuses a number
    // that is already in the map.
    if (amount < 1 || amount > e.luckyBetMaxPerNumber || !bets.emplace(*number, amount).second) Refuse(codes::kBadRequest);
    std::int64_t staked = ctx.tx.Scalar(
        "SELECT COALESCE(SUM(amount), 0) FROM bets WHERE period = ? AND user_id = ? AND number = ?", {period, uid, *number});
    // The limits apply to a player's whole stake on a number in this period, not to one request.
    // With a minimum of 10 and a maximum of 100, a first bet of 5 is refused, but after 95 another
    // 5 passes and 6 does not.
    if (staked + amount < e.luckyBetMin || staked + amount > e.luckyBetMaxPerNumber) Refuse(codes::kBadRequest);
    total += amount;
  }
  // Every entry has passed its checks by now, so the order is charged as one sum: {"3": 10, "8":
  // 20} makes one change of -30 and two bet rows.
  std::int64_t balance = ChangeBalance(ctx, uid, -total, "lucky_number_bet");
  for (const auto& [number, amount] : bets) {
    ctx.tx.Exec("INSERT INTO bets (period, user_id, number, amount, ts) VALUES (?, ?, ?, ?, ?)",
                {period, uid, number, amount, ctx.now});
  }
  return AmountAnswer(-total, balance);
}

common::Json CurrentBets(Context& ctx, std::int64_t uid) {
  // During a settlement this is the announced period, which has taken no bets yet, so the list is
  // empty until it opens.
  std::int64_t period = CurrentPool(ctx).Int(0);
  common::Json answer = common::Json::array();
  for (const store::Row& row : ctx.tx.Query(
           "SELECT period, number, amount, ts FROM bets WHERE user_id = ? AND period = ? ORDER BY id", {uid, period})) {
    answer.push_back(BetItem(row));
  }
  return answer;
}

common::Json BetPage(Context& ctx, std::int64_t uid, std::int64_t pageNum, std::int64_t pageSize) {
  const std::int64_t offset = PageOffset(pageNum, pageSize);
  common::Json answer = common::Json::array();
  for (const store::Row& row : ctx.tx.Query(
           "SELECT period, number, amount, ts FROM bets WHERE user_id = ? ORDER BY id DESC LIMIT ? OFFSET ?",
           {uid, pageSize, offset})) {
    answer.push_back(BetItem(row));
  }
  return answer;
}

common::Json BetsOfSerial(Context& ctx, std::int64_t uid, std::int64_t serialNum) {
  if (serialNum < 0) Refuse(codes::kBadRequest);
  common::Json answer = common::Json::array();
  // The offset counts periods this player bet in, not period numbers: with bets in 7, 9 and 12,
  // serial 1 means 9. A serial past the oldest one gives an empty list.
  auto period = ctx.tx.One(
      "SELECT DISTINCT period FROM bets WHERE user_id = ? ORDER BY period DESC LIMIT 1 OFFSET ?", {uid, serialNum});
  if (!period) return answer;
  auto pool = ctx.tx.One("SELECT state, winning_number, number_limit, seed, commitment FROM pools WHERE period = ?",
                         {period->Int(0)});
  bool drawn = pool && pool->Text(0) == "ENDED";
  for (const store::Row& row : ctx.tx.Query(
           "SELECT period, number, amount, ts FROM bets WHERE user_id = ? AND period = ? ORDER BY id", {uid, period->Int(0)})) {
    common::Json item = BetItem(row);
    if (drawn) {
      // A true/false flag here, while PoolAnswer uses the same key for the number itself;
      // drawnNumber carries the number in this answer.
      item["winningNumber"] = row.Int(1) == pool->Int(1);
      // What a player needs to check the draw without another request.
      item["drawnNumber"] = pool->Int(1);
      item["anteNumberLimit"] = pool->Int(2);
      if (!pool->IsNull(3)) item["drawSeed"] = pool->Text(3);
      if (!pool->IsNull(4)) item["drawCommitment"] = pool->Text(4);
    }
    answer.push_back(std::move(item));
  }
  return answer;
}

}  // namespace server::economy
