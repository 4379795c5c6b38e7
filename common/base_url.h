#pragma once
// Base URLs of our own services in settings ("http://127.0.0.1:8650/", perhaps with a path).

#include <string>

namespace common {

// Splits an http:// base URL into what an HTTP client connects to ("http://host:port") and the
// path prefix every request path follows ("/" or "/base/"). False for anything else.
bool SplitBaseUrl(const std::string& url, std::string* origin, std::string* basePath);

}  // namespace common
