#include "server/economy/reports.h"

#include "server/api_error.h"
#include "server/economy/daily_counts.h"
#include "server/economy/fields.h"

namespace server::economy {

common::Json StoreFeedback(Context& ctx, std::int64_t uid, const common::Json& data) {
  std::string text = TextField(data, "feedback", 4000);
  if (text.empty()) Refuse(codes::kBadRequest);
  ctx.tx.Exec("INSERT INTO feedback (user_id, content, ts) VALUES (?, ?, ?)", {uid, text, ctx.now});
  return common::Json::object();
}

common::Json StoreEvent(Context& ctx, std::int64_t uid, const common::Json& data, bool encrypted) {
  const Limits& limits = ctx.settings.limits;
  std::string code = TextField(data, "eventCode", 64);
  std::string content;
  if (data.contains("content")) {
    if (!data["content"].is_string()) Refuse(codes::kBadRequest);
    content = data["content"].get<std::string>();
    if (content.size() > static_cast<std::size_t>(limits.eventMaxBytes)) Refuse(codes::kEventTooLarge, 413);
  }
  if (code.empty()) Refuse(codes::kBadRequest);
  // Events before sign-in share one daily allowance (user 0, UTC days): the store stays bounded.
  const bool anonymous = uid == 0;
  const std::int64_t cap = anonymous ? limits.anonymousEventsPerDay : limits.eventsPerDayPerPlayer;
  if (cap > 0) {
    const std::int64_t day = anonymous ? LocalDay(ctx.now, 0) : UserToday(ctx, uid);
    if (DailyCount(ctx, uid, "event", day) >= cap) Refuse(codes::kEventLimit, 429);
    CountDaily(ctx, uid, "event", day, cap);
  }
  ctx.tx.Exec("INSERT INTO events (user_id, code, content, encrypted, ts) VALUES (?, ?, ?, ?, ?)",
              {uid, code, content, std::int64_t{encrypted ? 1 : 0}, ctx.now});
  return common::Json::object();
}

}  // namespace server::economy
