#include "server/economy/reports.h"

#include "server/api_error.h"
#include "server/economy/fields.h"

namespace server::economy {

common::Json StoreFeedback(Context& ctx, std::int64_t uid, const common::Json& data) {
  std::string text = TextField(data, "feedback", 4000);
  if (text.empty()) Refuse(codes::kBadRequest);
  ctx.tx.Exec("INSERT INTO feedback (user_id, content, ts) VALUES (?, ?, ?)", {uid, text, ctx.now});
  return common::Json::object();
}

common::Json StoreEvent(Context& ctx, std::int64_t uid, const common::Json& data, bool encrypted) {
  std::string code = TextField(data, "eventCode", 64);
  std::string content = data.contains("content") ? TextField(data, "content", 4000) : "";
  if (code.empty()) Refuse(codes::kBadRequest);
  ctx.tx.Exec("INSERT INTO events (user_id, code, content, encrypted, ts) VALUES (?, ?, ?, ?, ?)",
              {uid, code, content, std::int64_t{encrypted ? 1 : 0}, ctx.now});
  return common::Json::object();
}

}  // namespace server::economy
