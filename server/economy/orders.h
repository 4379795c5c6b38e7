#pragma once
// The operator's side of gift-card orders: listing them by status and settling them. An order
// is created Processing (shop.h); the operator either sends the card (Success) or refuses the
// order (Reject), which gives the player the cost back and tells them why.

#include "server/economy/context.h"

#include <string>
#include <vector>

namespace server::economy {

struct OrderRow {
  std::int64_t id = 0;
  std::int64_t uid = 0;
  std::string card;
  std::int64_t diamond = 0;
  std::int64_t status = 0;
  std::int64_t ctime = 0;
  std::string email;  // for delivery only: never logged, never sent to a player
  std::string phone;
};

// Orders with `status` (all when negative), oldest first.
std::vector<OrderRow> ListOrders(Context& ctx, std::int64_t status);

// Order statuses as the operator types them: a number 0..5 or success / reject / failure /
// pending / waiting / processing. Refuses anything else.
std::int64_t ParseOrderStatus(const std::string& text);

// Moves an open order (Processing, Pending, Waiting) to `status`. Reject refunds the cost with
// its ledger row and posts a message to the player, in the caller's transaction. A settled
// order (Success, Failure, Reject) is never changed again: a second reject would pay twice.
void SetOrderStatus(Context& ctx, std::int64_t orderId, std::int64_t status);

}  // namespace server::economy
