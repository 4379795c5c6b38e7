#include "server/economy/daily_counts.h"

#include "server/api_error.h"

namespace server::economy {

std::int64_t DailyCount(Context& ctx, std::int64_t uid, const std::string& kind, std::int64_t day) {
  return ctx.tx.Scalar("SELECT count FROM daily_counts WHERE user_id = ? AND kind = ? AND day = ?", {uid, kind, day});
}

void CountDaily(Context& ctx, std::int64_t uid, const std::string& kind, std::int64_t day, std::int64_t limit) {
  if (DailyCount(ctx, uid, kind, day) >= limit) Refuse(codes::kLimitReached);
  ctx.tx.Exec(
      "INSERT INTO daily_counts (user_id, kind, day, count) VALUES (?, ?, ?, 1) "
      "ON CONFLICT (user_id, kind, day) DO UPDATE SET count = count + 1",
      {uid, kind, day});
}

std::int64_t UserToday(Context& ctx, std::int64_t uid) {
  std::int64_t tz = ctx.tx.Scalar("SELECT tz FROM users WHERE id = ?", {uid});
  return LocalDay(ctx.now, static_cast<int>(tz));
}

}  // namespace server::economy
