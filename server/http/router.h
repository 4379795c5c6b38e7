#pragma once
// Routes by method and exact path; what matches nothing gets the not-found answer.

#include "server/http/http_message.h"

#include <map>
#include <string>
#include <utility>

namespace server::http {

class Router {
 public:
  // `path` with its leading "/". A second route for the same method and path replaces the first.
  void Add(const std::string& method, const std::string& path, HttpHandler handler);

  // Answers `request`; an unknown method or path gets `NotFound`.
  HttpResponse Handle(const HttpRequest& request) const;

  HttpHandler notFound;

 private:
  std::map<std::pair<std::string, std::string>, HttpHandler, std::less<>> mRoutes;
};

}  // namespace server::http
