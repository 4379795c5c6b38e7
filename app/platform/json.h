#pragma once
// JSON for the app: nlohmann's ordered_json (member order is part of the wire format;
// dump() is the compact writer). Parsing outside text goes through ParseJson, which never
// throws.
#include "common/json_text.h"

namespace app {
using Json = common::Json;
using common::CompactJson;
using common::ParseJson;
}  // namespace app
