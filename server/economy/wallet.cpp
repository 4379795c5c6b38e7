/*
 * Moves a user's gems inside the caller's transaction: ChangeBalance reads the balance, makes
 * every check, and only then writes the users row and the matching ledger row.
 */
#include "server/economy/wallet.h"

#include "server/api_error.h"

#include <limits>

namespace server::economy {

std::int64_t Balance(Context& ctx, std::int64_t uid) {
  std::optional<store::Row> row = ctx.tx.One("SELECT balance FROM users WHERE id = ?", {uid});
  if (!row) Refuse(codes::kNotSignedIn, 403);
  return row->Int(0);
}

std::int64_t ChangeBalance(Context& ctx, std::int64_t uid, std::int64_t amount, const std::string& reason,
                           const std::string& ref) {
  std::int64_t balance = Balance(ctx, uid);
  // Compared by subtraction because balance + amount could itself overflow, which is undefined for
  // signed integers.
  if (amount > 0 && balance > std::numeric_limits<std::int64_t>::max() - amount) Refuse(codes::kBadRequest);
  std::int64_t after = balance + amount;
  if (after < 0) Refuse(codes::kNotEnoughCoins);
  // An empty ref skips this lookup and is stored as a default store::Value, so changes without one
  // may repeat under the same reason.
  if (!ref.empty() && ctx.tx.One("SELECT 1 FROM ledger WHERE reason = ? AND ref = ?", {reason, ref})) {
    Refuse(codes::kAlreadyDone);
  }
  ctx.tx.Exec("UPDATE users SET balance = ? WHERE id = ?", {after, uid});
  ctx.tx.Exec("INSERT INTO ledger (user_id, amount, balance_after, reason, ref, ts) VALUES (?, ?, ?, ?, ?, ?)",
              {uid, amount, after, reason, ref.empty() ? store::Value{} : store::Value{ref}, ctx.now});
  return after;
}

common::Json AmountAnswer(std::int64_t variation, std::int64_t balance) {
  common::Json answer = common::Json::object();
  answer["variation"] = variation;
  answer["currentAmount"] = balance;
  return answer;
}

}  // namespace server::economy
