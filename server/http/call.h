#pragma once
// One operation call as read from the wire, before the economy sees it.

#include "common/json_text.h"

#include <cstdint>
#include <map>
#include <string>

namespace server::http {

struct Call {
  std::int64_t uid = 0;       // 0 when the request names no user
  std::string udid;           // POSTs only
  int tzHours = 0;            // from the common parameters; GETs from "tz" when given
  common::Json data = common::Json::object();   // POST fields
  std::map<std::string, std::string> query;     // GET query, raw texts
  std::string replayDigest;       // encrypted POSTs: the request's name for the replay guard
  std::int64_t replayKeyTime = 0;  // and when its key was made
};

}  // namespace server::http
