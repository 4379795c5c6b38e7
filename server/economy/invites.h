#pragma once
// Invitations: a player enters another player's code (the inviter's user id) once; both are
// rewarded.

#include "common/json_text.h"
#include "server/economy/context.h"

namespace server::economy {

// POST new/writeInviteCode: "userCode". Refuses one's own code, an unknown code, a second
// entry, and a code of a player this one invited.
common::Json WriteInviteCode(Context& ctx, std::int64_t uid, const common::Json& data);

// GET new/inviteLog: {"inviteeInfos": [{"time","name","diamond"}]}, newest first, pages from 1.
common::Json Invitees(Context& ctx, std::int64_t uid, std::int64_t pageNum, std::int64_t pageSize);

}  // namespace server::economy
