#pragma once
// What an operator asks a running server: GET /healthz (the process answers), GET /readyz (the
// store is open, migrated and answering; not while starting or stopping) and GET /metrics (the
// Prometheus text). The HTTP layer hands these paths here and sends back what it gets; nothing
// in the answers names a player or anything a request carried.

#include "server/monitor/metrics.h"
#include "server/monitor/store_gate.h"

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

namespace server::monitor {

struct MonitorAnswer {
  int status = 200;
  std::string contentType;
  std::string body;
};

class Monitor {
 public:
  Monitor();

  Metrics& GetMetrics() { return mMetrics; }
  StoreGate& Gate() { return mGate; }

  // From now on /readyz says "stopping", so a proxy stops sending before the server does.
  void SetStopping() { mStopping = true; }
  bool Ready();

  // The answer for `path` when it is one of the monitor's, else nothing. `withMetrics` is false
  // on a listener that must not serve /metrics (it is bound to its own address by setting).
  std::optional<MonitorAnswer> Route(std::string_view method, std::string_view path, bool withMetrics);

  // The paths Route answers.
  static bool IsMonitorPath(std::string_view path);

 private:
  Metrics mMetrics;
  StoreGate mGate;
  std::atomic<bool> mStopping{false};
};

}  // namespace server::monitor
