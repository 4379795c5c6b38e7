#pragma once
// Rewarded videos are paid the way ad networks are trusted: against the network's signed
// proof of a view (passed on by the host with the reward request), or against the network's
// own server-to-server notice of a view of that player. Either way each view pays once.

#include "common/json_text.h"
#include "server/economy/context.h"

#include <string>

namespace server::economy {

// True when `rewardParam` carries proof members (a transaction id).
bool HasAdProof(const common::Json& rewardParam);

// Checks the proof in `rewardParam` (signed with the ad network's key, for `uid`, at most the
// allowed age) and claims its view for `rewardType`; refuses AD.PROOF.INVALID or AD.PROOF.USED.
void ConsumeAdProof(Context& ctx, std::int64_t uid, const common::Json& rewardParam, const std::string& rewardType);

// Claims the latest view of `uid` that the ad network told us about, within the allowed age
// and not claimed before; refuses AD.VIEW.NOT.FOUND when there is none.
void ClaimNotifiedView(Context& ctx, std::int64_t uid, const std::string& rewardType);

// POST s2s/ad_view: the ad network's notice of a completed view (the signed proof record).
// Recorded once per transaction; refuses NOTICE.INVALID when it is not the network's.
common::Json RecordAdViewNotice(Context& ctx, const common::Json& notice);

}  // namespace server::economy
