#pragma once
// The gem wallet: a balance per user and a ledger row for every change, written in the same
// transaction; the balance never goes below zero.

#include "common/json_text.h"
#include "server/economy/context.h"

#include <cstdint>
#include <string>

namespace server::economy {

// The user's balance.
std::int64_t Balance(Context& ctx, std::int64_t uid);

// Adds `amount` (negative to debit) as one ledger row with `reason`; refuses with
// COINS.ARE.NOT.ENOUGH.TO.PAY when the balance would go below zero. A non-empty `ref` makes
// the change happen at most once per (reason, ref): a second call refuses with ALREADY.DONE.
// Returns the new balance.
std::int64_t ChangeBalance(Context& ctx, std::int64_t uid, std::int64_t amount, const std::string& reason,
                           const std::string& ref = "");

// The answer members the app reads for a balance change.
common::Json AmountAnswer(std::int64_t variation, std::int64_t balance);

}  // namespace server::economy
