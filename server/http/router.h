#pragma once
// Routes by method and exact path; what matches nothing gets the not-found answer. A route
// answers at once, or later through the answer it is handed (asynchronous routes).

#include "server/http/http_message.h"

#include <map>
#include <string>
#include <utility>

namespace server::http {

class Router {
 public:
  // `path` with its leading "/". A second route for the same method and path replaces the first.
  void Add(const std::string& method, const std::string& path, HttpHandler handler);
  void AddAsync(const std::string& method, const std::string& path, AsyncHttpHandler handler);

  // Answers `request` through `respond`; an unknown method or path gets `notFound`.
  void Dispatch(const HttpRequest& request, const Respond& respond) const;

  // Answers `request` at once: for routers whose routes all answer before they return (an
  // asynchronous route that has not answered yet gets a 500).
  HttpResponse Handle(const HttpRequest& request) const;

  HttpHandler notFound;

 private:
  std::map<std::pair<std::string, std::string>, AsyncHttpHandler, std::less<>> mRoutes;
};

}  // namespace server::http
