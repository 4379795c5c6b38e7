/*
 * Finds a handler by method and path and passes its answer to the respond callback. Add wraps a
 * direct handler as an asynchronous one, so Dispatch knows a single kind of route. The table has
 * no lock: add routes before several threads dispatch.
 */
#include "server/http/router.h"

#include <optional>

namespace server::http {

void Router::Add(const std::string& method, const std::string& path, HttpHandler handler) {
  AddAsync(method, path, [handler = std::move(handler)](const HttpRequest& request, const Respond& respond) {
    HttpResponse response = handler(request);
    // The response is moved out, so the callback may make it only once.
    respond([response = std::move(response)]() mutable { return std::move(response); });
  });
}

void Router::AddAsync(const std::string& method, const std::string& path, AsyncHttpHandler handler) {
  mRoutes[{method, path}] = std::move(handler);
}

void Router::Dispatch(const HttpRequest& request, const Respond& respond) const {
  auto it = mRoutes.find(std::pair<std::string, std::string>(request.method, std::string(request.Path())));
  if (it != mRoutes.end()) return it->second(request, respond);
  HttpResponse response;
  if (notFound) {
    response = notFound(request);
  } else {
    response.status = 404;
  }
  respond([response = std::move(response)]() mutable { return std::move(response); });
}

HttpResponse Router::Handle(const HttpRequest& request) const {
  std::optional<HttpResponse> answer;
  // The answer is made inside the callback, so a route that answers at once has filled it when
  // Dispatch returns.
  Dispatch(request, [&answer](const std::function<HttpResponse()>& make) { answer = make(); });
  if (answer) return std::move(*answer);
  HttpResponse response;
  response.status = 500;
  return response;
}

}  // namespace server::http
