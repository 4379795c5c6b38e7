#pragma once
// Messages from the server to a player; a reward attached to one is credited when it is read.

#include "common/json_text.h"
#include "server/economy/context.h"

#include <string>

namespace server::economy {

// Adds a message for `uid`; returns its id.
std::int64_t PostMessage(Context& ctx, std::int64_t uid, const std::string& title, const std::string& content,
                         std::int64_t reward, const std::string& source);

// GET get_messages: the unread messages, oldest first, one page (pages count from 1).
common::Json ListMessages(Context& ctx, std::int64_t uid, std::int64_t pageNum, std::int64_t pageSize);

// POST read_message: marks the ids of "messageIdList" read and credits their rewards once.
common::Json ReadMessages(Context& ctx, std::int64_t uid, const common::Json& data);

}  // namespace server::economy
