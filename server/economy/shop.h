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

// POST reward/exchange: debits the card's cost and creates the order (Processing) in the same
// transaction. Refuses an implausible address or phone number.
common::Json Redeem(Context& ctx, std::int64_t uid, const common::Json& data);

// GET new/reward/exchage/record: {"orders": [...]}, newest first, pages from 1.
common::Json Orders(Context& ctx, std::int64_t uid, std::int64_t pageNum, std::int64_t pageSize);

// GET exchange/leaderboard: {"recentExchangeInfo": [...]}: fulfilled orders, last sent first,
// pages from 1; the winner's name shortened, never an address or a number.
common::Json RecentRedemptions(Context& ctx, std::int64_t pageNum, std::int64_t pageSize);

}  // namespace server::economy
