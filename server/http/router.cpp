#include "server/http/router.h"

namespace server::http {

void Router::Add(const std::string& method, const std::string& path, HttpHandler handler) {
  mRoutes[{method, path}] = std::move(handler);
}

HttpResponse Router::Handle(const HttpRequest& request) const {
  auto it = mRoutes.find(std::pair<std::string, std::string>(request.method, std::string(request.Path())));
  if (it != mRoutes.end()) return it->second(request);
  if (notFound) return notFound(request);
  HttpResponse response;
  response.status = 404;
  return response;
}

}  // namespace server::http
