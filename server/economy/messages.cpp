/*
 * Stores messages for players and pays their rewards on reading. PostMessage only notes the
 * reward; the balance changes in ReadMessages. The read_at column links the two: while it is NULL
 * the message is listed and its reward is still owed, and setting it ends both.
 */
#include "server/economy/messages.h"

#include "server/api_error.h"
#include "server/economy/fields.h"
#include "server/economy/wallet.h"

namespace server::economy {

std::int64_t PostMessage(Context& ctx, std::int64_t uid, const std::string& title, const std::string& content,
                         std::int64_t reward, const std::string& source) {
  ctx.tx.Exec("INSERT INTO messages (user_id, title, content, reward, source, created) VALUES (?, ?, ?, ?, ?, ?)",
              {uid, title, content, reward, source, ctx.now});
  return ctx.tx.LastInsertId();
}

common::Json ListMessages(Context& ctx, std::int64_t uid, std::int64_t pageNum, std::int64_t pageSize) {
  // Pages cover unread messages only, so reading moves later ones forward: once the 20 messages of
  // page 1 are read, the next 20 are on page 1.
  const std::int64_t offset = PageOffset(pageNum, pageSize);
  common::Json answer = common::Json::array();
  for (const store::Row& row : ctx.tx.Query(
           "SELECT id, title, content, reward, source FROM messages WHERE user_id = ? AND read_at IS NULL "
           "ORDER BY id LIMIT ? OFFSET ?",
           {uid, pageSize, offset})) {
    common::Json item = common::Json::object();
    item["id"] = row.Int(0);
    item["title"] = row.Text(1);
    item["content"] = row.Text(2);
    item["rewardAmount"] = row.Int(3);
    item["source"] = row.Text(4);
    answer.push_back(std::move(item));
  }
  return answer;
}

common::Json ReadMessages(Context& ctx, std::int64_t uid, const common::Json& data) {
  auto list = data.find("messageIdList");
  if (list == data.end() || !list->is_array() || list->size() > 200) Refuse(codes::kBadRequest);
  common::Json answer = common::Json::array();
  for (const common::Json& idValue : *list) {
    if (!idValue.is_number_integer()) Refuse(codes::kBadRequest);
    std::int64_t id = idValue.get<std::int64_t>();
    // Matching the user as well keeps a player from reading or cashing another's message. An
    // unknown, foreign or already read id is no error: its item holds just the id.
    auto row = ctx.tx.One("SELECT reward, read_at FROM messages WHERE id = ? AND user_id = ?", {id, uid});
    common::Json item = common::Json::object();
    item["id"] = id;
    if (row && row->IsNull(1)) {
      // The query above sees this mark on the next pass, so an id listed twice pays once.
      ctx.tx.Exec("UPDATE messages SET read_at = ? WHERE id = ?", {ctx.now, id});
      std::int64_t reward = row->Int(0);
      if (reward > 0) {
        std::int64_t balance = ChangeBalance(ctx, uid, reward, "message", std::to_string(id));
        // The balance is the one after this credit, so with several rewards the last such item
        // holds the final balance.
        item["rewardRespondDto"] = AmountAnswer(reward, balance);
      }
    }
    answer.push_back(std::move(item));
  }
  return answer;
}

}  // namespace server::economy
