#pragma once
// A listener of its own for /metrics (and /healthz, /readyz), when the settings bind it to
// another address than the game's: scrapers on a private network, players never see it.
// One worker is plenty for a scraper every few seconds.

#include "server/http/transport.h"
#include "server/monitor/monitor.h"

#include <memory>
#include <string>

namespace server::http {

// The monitor's answer as the transport sends it.
HttpResponse MonitorResponse(monitor::MonitorAnswer answer);

class MonitorListener {
 public:
  explicit MonitorListener(monitor::Monitor& monitor) : mMonitor(monitor) {}
  ~MonitorListener() { Stop(); }

  // Binds `address`:`port` (0 picks one) and serves; returns the port. Throws when it cannot.
  int Start(const std::string& address, int port);
  void Stop();

 private:
  monitor::Monitor& mMonitor;
  std::unique_ptr<Transport> mTransport;
};

}  // namespace server::http
