#pragma once
// Who is shown ads and who may redeem gems, by the country the device reported at sign-in.

#include "server/economy/context.h"

#include <string>

namespace server::economy {

bool AdsAllowed(const Settings& settings, const std::string& countryCode);
bool WithdrawAllowed(const Settings& settings, const std::string& countryCode);

// Refuses (403 USER.NOT.ALLOWED) a redemption by a player whose country may not redeem: the
// app hides its shop for them, and the rule holds for a client that does not.
void RequireWithdrawAllowed(Context& ctx, std::int64_t uid);

}  // namespace server::economy
