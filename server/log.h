#pragma once
// The server's log: one line at a time on standard error, with the UTC time. Callers never
// pass keys, tokens, per-request keys or e-mail addresses.

#include <string>

namespace server {

void LogLine(const std::string& line);

// Turns request logging off (benchmarks) or on.
void SetRequestLogging(bool on);
bool RequestLogging();

}  // namespace server
