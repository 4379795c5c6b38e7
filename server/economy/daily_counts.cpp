/*
 * Keeps two kinds of per-user state in the database: counters keyed by user, kind and day, and the
 * day rule held in columns of the user's row. UserToday combines the stored rule with the
 * operation's time into a day number, and callers pass such a number to the counter functions,
 * which take it as given. A new day number matches no earlier row, so a count starts over without
 * any reset.
 */
#include "server/economy/daily_counts.h"

#include "server/api_error.h"

namespace server::economy {

std::int64_t DailyCount(Context& ctx, std::int64_t uid, const std::string& kind, std::int64_t day) {
  return ctx.tx.Scalar("SELECT count FROM daily_counts WHERE user_id = ? AND kind = ? AND day = ?", {uid, kind, day});
}

void CountDaily(Context& ctx, std::int64_t uid, const std::string& kind, std::int64_t day, std::int64_t limit) {
  // The test comes before the insert: with a limit of 3, the third call stores 3 and the fourth is
  // refused and leaves 3.
  if (DailyCount(ctx, uid, kind, day) >= limit) Refuse(codes::kLimitReached);
  ctx.tx.Exec(
      "INSERT INTO daily_counts (user_id, kind, day, count) VALUES (?, ?, ?, 1) "
      "ON CONFLICT (user_id, kind, day) DO UPDATE SET count = count + 1",
      {uid, kind, day});
}

DayRule ReadDayRule(Context& ctx, std::int64_t uid) {
  DayRule rule;
  std::optional<store::Row> row =
      ctx.tx.One("SELECT tz, day_shift, day_floor, pending_tz, pending_at FROM users WHERE id = ?", {uid});
  if (!row) return rule;
  rule.tz = static_cast<int>(row->Int(0));
  rule.shift = row->Int(1);
  if (!row->IsNull(2)) rule.floor = row->Int(2);
  if (!row->IsNull(3)) {
    rule.pendingTz = static_cast<int>(row->Int(3));
    rule.pendingAt = row->Int(4);
  }
  return rule;
}

// Overwrites the whole rule, so change one by reading it first. pendingAt is stored only along
// with a pending zone, matching ReadDayRule, which looks at pending_at only when pending_tz is
// set.
void WriteDayRule(Context& ctx, std::int64_t uid, const DayRule& rule) {
  ctx.tx.Exec("UPDATE users SET tz = ?, day_shift = ?, day_floor = ?, pending_tz = ?, pending_at = ? WHERE id = ?",
              {std::int64_t{rule.tz}, rule.shift, rule.floor ? store::Value{*rule.floor} : store::Value{},
               rule.pendingTz ? store::Value{std::int64_t{*rule.pendingTz}} : store::Value{},
               rule.pendingTz ? store::Value{rule.pendingAt} : store::Value{}, uid});
}

std::int64_t UserToday(Context& ctx, std::int64_t uid) { return AccountDay(ReadDayRule(ctx, uid), ctx.now); }

}  // namespace server::economy
