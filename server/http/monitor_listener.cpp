/*
 * Serves the monitor's answers over a transport of its own: Start builds it around a handler that
 * asks the monitor for a route, and Stop ends it.
 */
#include "server/http/monitor_listener.h"

namespace server::http {

HttpResponse MonitorResponse(monitor::MonitorAnswer answer) {
  HttpResponse response;
  response.status = answer.status;
  response.contentType = std::move(answer.contentType);
  response.body = std::move(answer.body);
  return response;
}

int MonitorListener::Start(const std::string& address, int port) {
  TransportOptions options;
  options.workers = 1;
  options.maxConnections = 64;
  mTransport = std::make_unique<Transport>(options, [this](const HttpRequest& request) {
    // The method is tested first, so a POST to /metrics gets the 404 without reaching the monitor.
    std::optional<monitor::MonitorAnswer> answer =
        request.method == "GET" ? mMonitor.Route(request.method, request.Path(), true) : std::nullopt;
    if (answer) return MonitorResponse(std::move(*answer));
    HttpResponse response;
    response.status = 404;
    response.body = R"({"code":"NOT.FOUND"})";
    return response;
  });
  return mTransport->Start(address, port);
}

void MonitorListener::Stop() {
  // Null until Start has run; the destructor also comes through here, so that case must do
  // nothing.
  if (mTransport) mTransport->Stop();
}

}  // namespace server::http
