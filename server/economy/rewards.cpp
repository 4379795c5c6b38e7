#include "server/economy/rewards.h"

#include "server/api_error.h"
#include "server/economy/ad_proofs.h"
#include "server/economy/daily_counts.h"
#include "server/economy/fields.h"
#include "server/economy/random.h"
#include "server/economy/wallet.h"

#include <algorithm>
#include <set>

namespace server::economy {
namespace {

struct CheckinState {
  bool collectedToday = false;
  std::int64_t days = 0;  // index of today's day in the cycle (or days collected, once collected)
  std::int64_t today = 0;
};

CheckinState ReadCheckin(Context& ctx, std::int64_t uid) {
  CheckinState state;
  state.today = UserToday(ctx, uid);
  std::optional<store::Row> row = ctx.tx.One("SELECT streak, last_day FROM checkins WHERE user_id = ?", {uid});
  if (!row) return state;
  std::int64_t streak = row->Int(0), lastDay = row->Int(1);
  if (lastDay == state.today) {
    state.collectedToday = true;
    state.days = streak;
  } else if (lastDay == state.today - 1 && streak < 7) {
    state.days = streak;  // the cycle goes on
  }  // a missed day or a finished cycle starts again at day one
  return state;
}

common::Json Checkin(Context& ctx, std::int64_t uid, bool isAd, const common::Json& param) {
  const Economy& e = ctx.settings.economy;
  CheckinState state = ReadCheckin(ctx, uid);
  if (state.collectedToday) Refuse(codes::kAlreadyDone);
  std::int64_t amount = e.checkinRewards.at(static_cast<std::size_t>(state.days));
  if (isAd) {
    // The app's doubled check-in carries no proof: it is paid against a view the ad network
    // told us about, of this player, recent and not paid for yet.
    if (HasAdProof(param)) {
      ConsumeAdProof(ctx, uid, param, "check_in");
    } else {
      ClaimNotifiedView(ctx, uid, "check_in");
    }
    amount *= e.checkinAdMultiplier;
  }
  ctx.tx.Exec(
      "INSERT INTO checkins (user_id, streak, last_day) VALUES (?, ?, ?) "
      "ON CONFLICT (user_id) DO UPDATE SET streak = excluded.streak, last_day = excluded.last_day",
      {uid, state.days + 1, state.today});
  std::int64_t balance =
      ChangeBalance(ctx, uid, amount, "check_in", std::to_string(uid) + ":" + std::to_string(state.today));
  return AmountAnswer(amount, balance);
}

// The lottery screen shows five cards: the five smallest distinct amounts, and the ring can
// only stop on one of them. A table with more amounts than that never pays the others.
constexpr std::size_t kWheelCards = 5;

std::vector<std::int64_t> WheelCardAmounts(const Economy& e) {
  std::set<std::int64_t> amounts;
  for (const WheelPrize& prize : e.wheelPrizes) amounts.insert(prize.amount);
  std::vector<std::int64_t> cards(amounts.begin(), amounts.end());
  if (cards.size() > kWheelCards) cards.resize(kWheelCards);
  return cards;
}

common::Json Wheel(Context& ctx, std::int64_t uid, bool isAd, const common::Json& param) {
  const Economy& e = ctx.settings.economy;
  std::int64_t today = UserToday(ctx, uid);
  std::int64_t used = DailyCount(ctx, uid, "lucky_wheel", today);
  // The first draw of the day is free; every further one needs a watched video.
  if (used > 0 && !isAd) Refuse(codes::kAdProofInvalid);
  CountDaily(ctx, uid, "lucky_wheel", today, e.wheelAdDrawsPerDay + 1);
  if (isAd) ConsumeAdProof(ctx, uid, param, "lucky_wheel");
  std::vector<std::int64_t> cards = WheelCardAmounts(e);
  std::vector<std::int64_t> weights;
  for (const WheelPrize& prize : e.wheelPrizes)
    weights.push_back(std::find(cards.begin(), cards.end(), prize.amount) != cards.end() ? prize.weight : 0);
  std::int64_t amount = e.wheelPrizes[WeightedIndex(weights)].amount;
  return AmountAnswer(amount, ChangeBalance(ctx, uid, amount, "lucky_wheel"));
}

common::Json RoundReward(Context& ctx, std::int64_t uid, bool isAd, const common::Json& param) {
  const Economy& e = ctx.settings.economy;
  if (ctx.tx.Scalar("SELECT pending_rounds FROM users WHERE id = ?", {uid}) <= 0) Refuse(codes::kNotEarned);
  std::int64_t amount = e.levelUpReward;
  if (isAd) {
    ConsumeAdProof(ctx, uid, param, "level_up");
    amount *= e.levelUpAdMultiplier;
  }
  ctx.tx.Exec("UPDATE users SET pending_rounds = pending_rounds - 1 WHERE id = ?", {uid});
  return AmountAnswer(amount, ChangeBalance(ctx, uid, amount, "level_up"));
}

common::Json VideoReward(Context& ctx, std::int64_t uid, bool isAd, const common::Json& param) {
  const Economy& e = ctx.settings.economy;
  if (!isAd) Refuse(codes::kAdProofInvalid);
  std::int64_t lastHour = ctx.tx.Scalar(
      "SELECT COUNT(*) FROM ledger WHERE user_id = ? AND reason = 'video' AND ts > ?", {uid, ctx.now - 3600});
  if (lastHour >= e.videoHourlyCap) Refuse(codes::kLimitReached);
  ConsumeAdProof(ctx, uid, param, "buy_weapon");
  return AmountAnswer(e.videoReward, ChangeBalance(ctx, uid, e.videoReward, "video"));
}

common::Json TargetGem(Context& ctx, std::int64_t uid) {
  const Economy& e = ctx.settings.economy;
  std::int64_t last = ctx.tx.Scalar("SELECT last_target_gem FROM users WHERE id = ?", {uid});
  if (ctx.now - last < e.targetGemMinSecondsBetween) Refuse(codes::kTooSoon);
  CountDaily(ctx, uid, "target_gem", UserToday(ctx, uid), e.targetGemDailyMax);
  ctx.tx.Exec("UPDATE users SET last_target_gem = ? WHERE id = ?", {ctx.now, uid});
  return AmountAnswer(e.targetGemReward, ChangeBalance(ctx, uid, e.targetGemReward, "target_gem"));
}

}  // namespace

common::Json RealTimeReward(Context& ctx, std::int64_t uid, const common::Json& data) {
  std::string type = TextField(data, "rewardType", 32);
  auto paramIt = data.find("rewardParam");
  common::Json param = paramIt != data.end() && paramIt->is_object() ? *paramIt : common::Json::object();
  bool isAd = BoolField(param, "isAd", false);
  if (type == "check_in") return Checkin(ctx, uid, isAd, param);
  if (type == "lucky_wheel") return Wheel(ctx, uid, isAd, param);
  if (type == "level_up") return RoundReward(ctx, uid, isAd, param);
  if (type == "buy_weapon") return VideoReward(ctx, uid, isAd, param);
  if (type == "target_gem") return TargetGem(ctx, uid);
  Refuse(codes::kBadRequest);
}

common::Json CheckinStatus(Context& ctx, std::int64_t uid) {
  CheckinState state = ReadCheckin(ctx, uid);
  common::Json days = common::Json::array();
  const auto& rewards = ctx.settings.economy.checkinRewards;
  for (std::size_t i = 0; i < rewards.size(); ++i) {
    days.push_back({{"day", static_cast<std::int64_t>(i + 1)}, {"diamond", rewards[i]}});
  }
  common::Json answer = common::Json::object();
  answer["checkIn"] = state.collectedToday;
  answer["days"] = state.days;
  answer["checkConfig"] = days;
  return answer;
}

common::Json WheelStatus(Context& ctx, std::int64_t uid) {
  common::Json answer = common::Json::object();
  answer["prizes"] = WheelCardAmounts(ctx.settings.economy);
  answer["num"] = DailyCount(ctx, uid, "lucky_wheel", UserToday(ctx, uid));
  answer["max"] = ctx.settings.economy.wheelAdDrawsPerDay;
  return answer;
}

common::Json LevelUp(Context& ctx, std::int64_t uid) {
  const Economy& e = ctx.settings.economy;
  std::int64_t last = ctx.tx.Scalar("SELECT last_level_up FROM users WHERE id = ?", {uid});
  // Five levels take time to play: reports faster than that are not believed.
  if (ctx.now - last < e.levelUpMinRoundSeconds) Refuse(codes::kTooSoon);
  CountDaily(ctx, uid, "level_up", UserToday(ctx, uid), e.levelUpDailyMax);
  ctx.tx.Exec(
      "UPDATE users SET max_level = max_level + 5, last_level_up = ?, "
      "pending_rounds = CASE WHEN pending_rounds < ? THEN pending_rounds + 1 ELSE pending_rounds END WHERE id = ?",
      {ctx.now, std::int64_t{e.levelUpMaxPendingRounds}, uid});
  common::Json answer = common::Json::object();
  answer["maxLevel"] = ctx.tx.Scalar("SELECT max_level FROM users WHERE id = ?", {uid});
  return answer;
}

common::Json LevelUpRewardAmount(Context& ctx) { return ctx.settings.economy.levelUpReward; }

}  // namespace server::economy
