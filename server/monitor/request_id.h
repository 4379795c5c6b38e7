#pragma once
// Every request has an id that its log line and its answer (header "X-Request-Id") both carry,
// so a player's report, a proxy's log and ours can be matched. A proxy in front may send one;
// it is kept when it is short and plain, else a new one is made.

#include <string>
#include <string_view>

namespace server::monitor {

inline constexpr const char* kRequestIdHeader = "X-Request-Id";

std::string RequestId(std::string_view incoming);

}  // namespace server::monitor
