/*
 * Gives views into a request's own strings, which must outlive them.
 */
#include "server/http/http_message.h"

namespace server::http {

std::string_view HttpRequest::Path() const {
  std::string_view t = target;
  // Without '?', npos keeps the whole target.
  return t.substr(0, t.find('?'));
}

std::string_view HttpRequest::Header(std::string_view lowerName) const {
  for (const auto& [name, value] : headers) {
    if (name == lowerName) return value;
  }
  return {};
}

}  // namespace server::http
