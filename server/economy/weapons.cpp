/*
 * Lists a player's knives and sells a random one they lack. Both work on the same weapons rows, so
 * a purchase shows in the next list once its transaction commits.
 */
#include "server/economy/weapons.h"

#include "server/api_error.h"
#include "server/economy/random.h"
#include "server/economy/wallet.h"

#include <set>

namespace server::economy {

common::Json OwnedWeapons(Context& ctx, std::int64_t uid) {
  common::Json answer = common::Json::array();
  for (const store::Row& row : ctx.tx.Query("SELECT weapon FROM weapons WHERE user_id = ? ORDER BY weapon", {uid})) {
    answer.push_back({{"propCode", "weapon_" + row.Text(0)}, {"propNum", 1}});
  }
  return answer;
}

common::Json BuyRandomWeapon(Context& ctx, std::int64_t uid) {
  const Economy& e = ctx.settings.economy;
  std::set<std::int64_t> owned;
  for (const store::Row& row : ctx.tx.Query("SELECT weapon FROM weapons WHERE user_id = ?", {uid})) {
    owned.insert(row.Int(0));
  }
  std::vector<std::int64_t> choices;  // knife 0 is the default and always owned
  // With weaponCount 5 and knife 2 owned, choices becomes 1, 3, 4. When nothing is left the
  // purchase is refused before any debit.
  for (std::int64_t n = 1; n < e.weaponCount; ++n) {
    if (!owned.count(n)) choices.push_back(n);
  }
  if (choices.empty()) Refuse(codes::kAllOwned);
  // Debited before the pick: with too few gems ChangeBalance refuses here and no knife is
  // inserted.
  std::int64_t balance = ChangeBalance(ctx, uid, -e.randomWeaponPrice, "buy_random_prop");
  std::int64_t weapon = choices[static_cast<std::size_t>(UniformInt(0, static_cast<std::int64_t>(choices.size()) - 1))];
  ctx.tx.Exec("INSERT INTO weapons (user_id, weapon, ts) VALUES (?, ?, ?)", {uid, weapon, ctx.now});
  common::Json answer = common::Json::object();
  answer["propCode"] = "weapon_" + std::to_string(weapon);
  answer["propNum"] = 1;
  answer["assetVariationParam"] = AmountAnswer(-e.randomWeaponPrice, balance);
  return answer;
}

}  // namespace server::economy
