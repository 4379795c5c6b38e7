#pragma once
// The gift-card shop: areas, cards per area, redemption into an order, the order history and
// the public list of recent redemptions.

#include "common/json_text.h"
#include "server/economy/context.h"

namespace server::economy {

// GET areas: the area names.
common::Json Areas(Context& ctx);

// POST reward/list: the cards of "area".
common::Json Cards(Context& ctx, const common::Json& data);

// POST reward/exchange: debits the card's cost and creates an order (Processing).
common::Json Redeem(Context& ctx, std::int64_t uid, const common::Json& data);

// GET new/reward/exchage/record: {"orders": [...]}, newest first, pages from 1.
common::Json Orders(Context& ctx, std::int64_t uid, std::int64_t pageNum, std::int64_t pageSize);

// GET exchange/leaderboard: {"recentExchangeInfo": [...]}, newest first, pages from 1.
common::Json RecentRedemptions(Context& ctx, std::int64_t pageNum, std::int64_t pageSize);

// Admin: sets an order's status (0 to 5). Refuses an unknown order or status.
void SetOrderStatus(Context& ctx, std::int64_t orderId, std::int64_t status);

}  // namespace server::economy
