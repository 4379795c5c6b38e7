#pragma once
// The slot machine and its prize pieces: spins (a fragment, gems or nothing), fragment
// purchase, and the periodic draw among players whose piece is full.

#include "common/json_text.h"
#include "server/economy/context.h"

namespace server::economy {

// GET user_prop/get_slot_machine_reward_list: every piece with this player's progress.
common::Json SlotPieces(Context& ctx, std::int64_t uid);

// POST user_prop/slot_machine_lottery: one spin within the daily cap.
common::Json SlotSpin(Context& ctx, std::int64_t uid);

// POST user_prop/buy_slot_machine_fragment: "num" fragments of "propCode" for gems.
common::Json BuyFragments(Context& ctx, std::int64_t uid, const common::Json& data);

// POST user_prop/click_check_slot_machine_lottery: opens a drawn piece's result; the full set
// of fragments is used up.
common::Json OpenPieceDraw(Context& ctx, std::int64_t uid, const common::Json& data);

// Holds every piece draw that is due (once per piece and draw time). Returns draws held.
int RunPieceDraws(Context& ctx);

// The latest scheduled draw time of a piece at or before `now`.
std::int64_t LastPieceDrawTime(std::int64_t now, int periodDays);

}  // namespace server::economy
