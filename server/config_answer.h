#pragma once
// The "v2/config" answer: the configuration blob built from the settings.

#include "common/json_text.h"
#include "server/settings.h"

namespace server {

// The configuration object: the free-form members of the settings plus the members the
// economy decides (rewards, limits, cooldowns) and the promotion, numbers written as decimal texts.
common::Json GlobalConfigObject(const Settings& settings);

// {"systemConfig": <blob>}.
common::Json ConfigAnswer(const Settings& settings);

}  // namespace server
