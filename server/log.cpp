/*
 * Formats messages and request records as text or JSON lines for standard error. LogLine and
 * LogRequest build the whole line first and pass it to Write, whose mutex keeps lines from
 * different threads apart. The format and the request switch are atomics, so they may change while
 * other threads log. LogRequest does not consult the switch; a caller that honours it asks
 * RequestLogging first.
 */
#include "server/log.h"

#include "common/json_text.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace server {
namespace {
std::mutex gMutex;
std::atomic<bool> gRequests{true};
std::atomic<LogFormat> gFormat{LogFormat::Text};

std::string Stamp() {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  // Stamp runs outside gMutex, so it fills its own struct; plain gmtime would share one buffer
  // between threads.
  gmtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return stamp;
}

void Write(const std::string& line) {
  std::lock_guard<std::mutex> lock(gMutex);
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

// JSON text of a string from outside (route paths are ours, but a 404's path is not).
std::string JsonString(std::string_view s) {
  // With the default handler, dump throws on invalid UTF-8; replace substitutes a marker character
  // instead, so odd bytes in a path cannot make logging fail.
  return common::Json(std::string(s)).dump(-1, ' ', false, common::Json::error_handler_t::replace);
}

// A path from outside in a text line: no control characters that could forge a line.
std::string Printable(std::string_view s) {
  std::string out(s.substr(0, 200));
  for (char& c : out) {
    // Without the cast, bytes from 0x80 up are negative where char is signed and would all turn
    // into '?'.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return out;
}

}  // namespace

void SetLogFormat(LogFormat format) { gFormat = format; }

bool ParseLogFormat(std::string_view name, LogFormat& out) {
  if (name == "text") {
    out = LogFormat::Text;
  } else if (name == "json") {
    out = LogFormat::Json;
  } else {
    // `out` keeps its old value here, which lets a caller preset a default.
    return false;
  }
  return true;
}

void LogLine(const std::string& line) {
  if (gFormat == LogFormat::Json) {
    Write("{\"time\":\"" + Stamp() + "\",\"msg\":" + JsonString(line) + "}");
  } else {
    Write(Stamp() + " " + line);
  }
}

void LogRequest(const RequestRecord& r) {
  char ms[32];
  std::snprintf(ms, sizeof ms, "%.1f", r.ms);
  if (gFormat == LogFormat::Json) {
    std::string line = "{\"time\":\"" + Stamp() + "\",\"request_id\":" + JsonString(r.requestId) +
                       ",\"method\":" + JsonString(r.method) + ",\"path\":" + JsonString(r.path) +
                       ",\"status\":" + std::to_string(r.status) + ",\"ms\":" + ms;
    if (!r.code.empty()) line += ",\"code\":" + JsonString(r.code);
    Write(line + "}");
    return;
  }
  std::string line = Stamp() + " " + Printable(r.method) + " " + Printable(r.path) + " " +
                     std::to_string(r.status) + " " + ms + "ms";
  if (!r.code.empty()) line += " " + std::string(r.code);
  Write(line + " id=" + std::string(r.requestId));
}

void SetRequestLogging(bool on) { gRequests = on; }
bool RequestLogging() { return gRequests; }

}  // namespace server
