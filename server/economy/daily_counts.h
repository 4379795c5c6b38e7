#pragma once
// Per-user counts of an action on one local day (lottery draws, spins, rounds).

#include "server/economy/account_day.h"
#include "server/economy/context.h"

#include <string>

namespace server::economy {

// How often `kind` happened for `uid` on `day`.
std::int64_t DailyCount(Context& ctx, std::int64_t uid, const std::string& kind, std::int64_t day);

// Counts one more `kind` on `day`; refuses LIMIT.REACHED when `limit` are already counted.
void CountDaily(Context& ctx, std::int64_t uid, const std::string& kind, std::int64_t day, std::int64_t limit);

// The user's day today: the account's fixed day (account_day.h).
std::int64_t UserToday(Context& ctx, std::int64_t uid);

// The account's day rule as stored, and writing it back.
DayRule ReadDayRule(Context& ctx, std::int64_t uid);
void WriteDayRule(Context& ctx, std::int64_t uid, const DayRule& rule);

}  // namespace server::economy
