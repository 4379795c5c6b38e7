#pragma once
// Rewards: daily check-in, lottery wheel, round (level-up) rewards, target gems and video
// rewards, all through "reward/real_time_reward", plus their status queries.

#include "common/json_text.h"
#include "server/economy/context.h"

namespace server::economy {

// POST reward/real_time_reward: "rewardType" and "rewardParam"; answers variation/currentAmount.
common::Json RealTimeReward(Context& ctx, std::int64_t uid, const common::Json& data);

// GET new/checkIn/status: today's state of the seven-day cycle.
common::Json CheckinStatus(Context& ctx, std::int64_t uid);

// GET new/luckyWheel/config: the card amounts (the five smallest distinct prizes, the only
// ones drawn), draws used today, ad draws allowed per day.
common::Json WheelStatus(Context& ctx, std::int64_t uid);

// POST new/game/levelUp: a round of five cleared; earns one round reward.
common::Json LevelUp(Context& ctx, std::int64_t uid);

// GET reward/level_up_not_ad_reward_num: the round reward without a video (a bare number).
common::Json LevelUpRewardAmount(Context& ctx);

}  // namespace server::economy
