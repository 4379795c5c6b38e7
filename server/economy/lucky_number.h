#pragma once
// Lucky-number pools: numbered periods that open for bets (RELEASE), close at their draw
// time (CLEARING), and end when the draw has paid every winning stake (ENDED). The next
// period is announced as UNISSUED and opens a settlement time after the draw time; bets in
// between are refused.

#include "common/json_text.h"
#include "server/economy/context.h"

#include <optional>
#include <vector>

namespace server::economy {

// Moves pools along by the clock: closes the open period at its draw time, opens the next
// and makes sure one period is open and its successor announced. Holds no draw.
void AdvancePools(Context& ctx);

// Draws every closed period: picks the winning number from the period's committed seed, and
// posts the result messages; a winner's message carries the reward multiple of each winning
// stake, paid when it is read (once: the period ends in the same transaction).
// Returns the periods drawn.
int DrawClosedPools(Context& ctx);

// Closes and draws `period` at once (admin). Refuses when it has ended already.
common::Json DrawPoolNow(Context& ctx, std::int64_t period);

// Every drawn period checked as a player would: its seed hashes to its commitment and gives
// its winning number. Periods drawn before seeds were committed are counted apart.
struct DrawAudit {
  int checked = 0;
  int uncommitted = 0;
  std::vector<std::int64_t> failedPeriods;
};
DrawAudit AuditDraws(Context& ctx);

// GET reward_pool/get_reward_pool_info: `period` > 0 names a period, otherwise the open one
// (during a settlement, the one about to open).
common::Json PoolInfo(Context& ctx, std::int64_t period);

// A bet's number from its "anteParam" key: the plain decimal text of 1 .. numberLimit + 1, the
// one way a number is written, so no two keys name one number. Nothing for anything else.
std::optional<std::int64_t> BetNumber(const std::string& key, std::int64_t numberLimit);

// POST ante_info/ante: stakes "anteParam" {"number": amount} on the open period.
common::Json PlaceBets(Context& ctx, std::int64_t uid, const common::Json& data);

// GET ante_info/get_ante_info: this player's bets in the open period.
common::Json CurrentBets(Context& ctx, std::int64_t uid);

// GET ante_info/get_ante_info_for_page: all this player's bets, newest first, pages from 1.
common::Json BetPage(Context& ctx, std::int64_t uid, std::int64_t pageNum, std::int64_t pageSize);

// GET ante_info/get_ante_info_by_serial_num: the bets of the serialNum-th latest period this
// player bet in (from 0), with "winningNumber" true/false once it is drawn.
common::Json BetsOfSerial(Context& ctx, std::int64_t uid, std::int64_t serialNum);

}  // namespace server::economy
