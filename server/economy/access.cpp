/*
 * Decides by country who sees ads and who may redeem: the general switch must be on and the
 * country must not be listed. Redemptions are judged by the country stored with the account.
 */
#include "server/economy/access.h"

#include "server/api_error.h"

#include <algorithm>
#include <cctype>

namespace server::economy {
namespace {

bool Listed(const std::vector<std::string>& list, const std::string& countryCode) {
  std::string code = countryCode;
  // Only the code is upper-cased, so "de" matches a list entry "DE" but never an entry "de".
  std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::toupper(c); });
  return std::find(list.begin(), list.end(), code) != list.end();
}

}  // namespace

bool AdsAllowed(const Settings& settings, const std::string& countryCode) {
  return settings.access.showAds && !Listed(settings.access.noAdsCountries, countryCode);
}

bool WithdrawAllowed(const Settings& settings, const std::string& countryCode) {
  return settings.access.withdraw && !Listed(settings.access.noWithdrawCountries, countryCode);
}

void RequireWithdrawAllowed(Context& ctx, std::int64_t uid) {
  std::optional<store::Row> row = ctx.tx.One("SELECT country FROM users WHERE id = ?", {uid});
  if (!row || !WithdrawAllowed(ctx.settings, row->Text(0))) Refuse(codes::kWrongUser, 403);
}

}  // namespace server::economy
