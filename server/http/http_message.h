#pragma once
// One HTTP exchange as the routes see it, whatever carries it: the request with its peer's
// address and times, and the answer a handler makes.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server::http {

struct HttpRequest {
  std::string method;  // "GET", "POST", ...
  std::string target;  // exactly as received: "/path?query"
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
  std::string remoteAddress;  // the peer's IP address as text ("127.0.0.1", "::1")
  int remotePort = 0;
  std::chrono::steady_clock::time_point firstByte;  // when the request began to arrive
  std::chrono::steady_clock::time_point received;   // when it was read whole

  // The path without the query.
  std::string_view Path() const;
  // The first header of that (lower-case) name, or "".
  std::string_view Header(std::string_view lowerName) const;
};

struct HttpResponse {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;  // extra headers
};

using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;

// A handler's answer, given once, from any thread: `make` runs on one of the transport's
// workers and what it returns is sent, so a thread that finishes many requests at once (the
// store's group commit) only hands them on.
using Respond = std::function<void(std::function<HttpResponse()> make)>;
// Answers `request` now or later through `respond`; `request` stays valid until `make` has run.
// An answer made before the handler returns is sent at once, on the handler's thread.
using AsyncHttpHandler = std::function<void(const HttpRequest& request, Respond respond)>;

}  // namespace server::http
