#pragma once
// What players send for the operators: feedback and analytics events, stored as they came.

#include "common/json_text.h"
#include "server/economy/context.h"

namespace server::economy {

// POST feedback: "feedback" text.
common::Json StoreFeedback(Context& ctx, std::int64_t uid, const common::Json& data);

// POST app/event and v2/event: "eventCode" and an optional "content". `uid` may be 0 (an
// event before sign-in).
common::Json StoreEvent(Context& ctx, std::int64_t uid, const common::Json& data, bool encrypted);

}  // namespace server::economy
