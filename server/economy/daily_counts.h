#pragma once
// Per-user counts of an action on one local day (lottery draws, spins, rounds).

#include "server/economy/context.h"

#include <string>

namespace server::economy {

// How often `kind` happened for `uid` on `day`.
std::int64_t DailyCount(Context& ctx, std::int64_t uid, const std::string& kind, std::int64_t day);

// Counts one more `kind` on `day`; refuses LIMIT.REACHED when `limit` are already counted.
void CountDaily(Context& ctx, std::int64_t uid, const std::string& kind, std::int64_t day, std::int64_t limit);

// The user's day today in the zone of their last sign-in.
std::int64_t UserToday(Context& ctx, std::int64_t uid);

}  // namespace server::economy
