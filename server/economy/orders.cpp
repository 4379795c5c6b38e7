/*
 * Lists gift card orders and moves them from status to status. ParseOrderStatus turns a word or a
 * number into the status code that the other two functions work with. SetOrderStatus treats
 * success, failure and reject as final, and a rejection returns the gems and tells the player.
 */
#include "server/economy/orders.h"

#include "server/api_error.h"
#include "server/economy/fields.h"
#include "server/economy/messages.h"
#include "server/economy/wallet.h"

#include <array>

namespace server::economy {
namespace {

// These values are stored in the orders table and also index kStatusWords, so both lists must keep
// the same order and existing values must not be renumbered.
enum : std::int64_t { kProcessing = 0, kPending = 1, kSuccess = 2, kFailure = 3, kReject = 4, kWaiting = 5 };

constexpr std::array<const char*, 6> kStatusWords = {"processing", "pending", "success",
                                                     "failure",    "reject",  "waiting"};

bool IsSettled(std::int64_t status) { return status == kSuccess || status == kFailure || status == kReject; }

}  // namespace

std::vector<OrderRow> ListOrders(Context& ctx, std::int64_t status) {
  std::vector<OrderRow> list;
  const std::string sql =
      "SELECT id, user_id, name, diamond, status, ctime, email, phone FROM orders" +
      std::string(status >= 0 ? " WHERE status = ?" : "") + " ORDER BY id";
  std::vector<store::Value> params;
  // Added under the same condition as the placeholder in the SQL, so the two agree in number. A
  // negative status lists all orders.
  if (status >= 0) params.push_back(status);
  for (const store::Row& row : ctx.tx.Query(sql, params)) {
    list.push_back({row.Int(0), row.Int(1), row.Text(2), row.Int(3), row.Int(4), row.Int(5), row.Text(6),
                    row.Text(7)});
  }
  return list;
}

std::int64_t ParseOrderStatus(const std::string& text) {
  for (std::size_t i = 0; i < kStatusWords.size(); ++i) {
    if (text == kStatusWords[i]) return static_cast<std::int64_t>(i);
  }
  // Anything that is not a status word must be a number in range, so "success" and "2" both give
  // 2.
  std::int64_t status = ParseIntText(text);
  if (status < kProcessing || status > kWaiting) Refuse(codes::kBadRequest);
  return status;
}

void SetOrderStatus(Context& ctx, std::int64_t orderId, std::int64_t status) {
  if (status < kProcessing || status > kWaiting) Refuse(codes::kBadRequest);
  std::optional<store::Row> order =
      ctx.tx.One("SELECT user_id, name, currency, price, diamond, status FROM orders WHERE id = ?", {orderId});
  if (!order) Refuse(codes::kNotFound, 404);
  // Refuses even a repeat of the same status. As a rejected order is settled too, the refund below
  // happens at most once.
  if (IsSettled(order->Int(5))) Refuse(codes::kAlreadyDone);
  ctx.tx.Exec("UPDATE orders SET status = ?, mtime = ? WHERE id = ?", {status, ctx.now, orderId});
  if (status != kReject) return;
  // The refund is the gem amount stored with the order, whatever the card costs now.
  const std::int64_t uid = order->Int(0), cost = order->Int(4);
  ChangeBalance(ctx, uid, cost, "redeem_refund");
  const std::string card = order->Text(1) + " " + order->Text(2) + std::to_string(order->Int(3));
  // The reward is 0 because the gems were credited just above; an amount here would be paid a
  // second time on reading.
  PostMessage(ctx, uid, "Gift card order refused",
              "We could not accept your order of " + card + ". The " + std::to_string(cost) +
                  " gems it cost are back in your balance.",
              0, "/shop");
}

}  // namespace server::economy
