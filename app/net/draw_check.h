#pragma once
// Checks the lucky-number draws the app reads, so a player need not trust the operator: a
// drawn period must come with its seed and commitment, and they must give the number shown.
#include <cstdint>

#include "app/net/records.h"
#include "app/platform/json.h"

namespace app {

// The check of one drawn period from an answer carrying "drawSeed" / "drawCommitment"
// (Unchecked when it has neither: a server that does not publish them).
DrawCheck CheckDraw(const Json& answer, int64_t period, int64_t numberLimit, int64_t number);

// The pool's check: only an ended period with a winning number is checked.
void CheckPoolDraw(const Json& answer, BettingPool& pool);

}  // namespace app
