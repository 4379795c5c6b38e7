#pragma once
// Rewards watched by video carry the host's ad proof; each proof pays once.

#include "common/json_text.h"
#include "server/economy/context.h"

#include <string>

namespace server::economy {

// True when `rewardParam` carries proof members (a transaction id).
bool HasAdProof(const common::Json& rewardParam);

// Checks the proof in `rewardParam` (signature under the ad key, age within the limit) and
// records its transaction id for `uid`; refuses AD.PROOF.INVALID or AD.PROOF.USED.
void ConsumeAdProof(Context& ctx, std::int64_t uid, const common::Json& rewardParam, const std::string& rewardType);

}  // namespace server::economy
