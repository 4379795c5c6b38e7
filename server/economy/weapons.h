#pragma once
// Knives: the owned list and the random purchase of a knife not owned yet.

#include "common/json_text.h"
#include "server/economy/context.h"

namespace server::economy {

// GET user_prop/get_user_props: [{"propCode":"weapon_N","propNum":1}, ...] by knife number.
common::Json OwnedWeapons(Context& ctx, std::int64_t uid);

// POST user_prop/buy_random_prop: debits the price and gives a random knife not owned yet.
common::Json BuyRandomWeapon(Context& ctx, std::int64_t uid);

}  // namespace server::economy
