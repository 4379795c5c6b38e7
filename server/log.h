#pragma once
// The server's log: one line at a time on standard error, with the UTC time; as plain text, or
// as JSON lines for log collectors. Callers never pass keys, tokens, per-request keys or e-mail
// addresses.

#include <string>
#include <string_view>

namespace server {

enum class LogFormat { Text, Json };
void SetLogFormat(LogFormat format);
// "text" or "json"; false for anything else.
bool ParseLogFormat(std::string_view name, LogFormat& out);

void LogLine(const std::string& line);

// One answered request: its id (also sent back in the answer), method, route path (never the
// query), status, time taken and the error code of a refusal ("" for none).
struct RequestRecord {
  std::string_view requestId;
  std::string_view method;
  std::string_view path;
  int status = 0;
  double ms = 0;
  std::string_view code;
};
void LogRequest(const RequestRecord& record);

// Turns request logging off (benchmarks) or on.
void SetRequestLogging(bool on);
bool RequestLogging();

}  // namespace server
