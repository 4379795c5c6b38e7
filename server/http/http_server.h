#pragma once
// The HTTP front: one route per operation, each call read by RequestReader, run in one store
// transaction (a read-only one for signed GETs), answered as JSON and logged in one line with
// its request id (sent back in "X-Request-Id"); the monitor counts each one and answers
// /healthz, /readyz (and /metrics, unless the settings bind it elsewhere). A write is handed to
// the store without waiting for its commit: the worker goes on with other requests, and the
// answer is made on a worker once the commit is done. The routes know nothing of the transport;
// other routes are added to Routes() before Start.

#include "common/rsa_key.h"
#include "server/clock.h"
#include "server/http/http_message.h"
#include "server/http/operations.h"
#include "server/http/rate_limiter.h"
#include "server/http/request_reader.h"
#include "server/http/router.h"
#include "server/http/transport.h"
#include "server/monitor/monitor.h"
#include "server/settings.h"
#include "server/store/store.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace server::http {

class HttpServer {
 public:
  HttpServer(const Settings& settings, store::Store& store, const common::RsaKey& key, const Clock& clock,
             monitor::Monitor& monitor);
  ~HttpServer();

  // Binds `address`:`port` (0 picks a free port) and serves on the transport's workers.
  // Returns the bound port; throws std::runtime_error when binding fails.
  int Start(const std::string& address, int port);

  // Stops gracefully: no new connections, idle ones closed, requests being read or handled are
  // answered (with "Connection: close"), then the workers stop.
  void Stop();

  Router& Routes() { return mRouter; }

  // Open connections (for tests and metrics).
  int Connections() const;

 private:
  struct Answer {
    int status = 200;
    std::string body;
    std::string code;  // error code, for the log
  };
  // Hands on how to make the answer, once the operation is done.
  using AnswerLater = std::function<void(std::function<Answer()> make)>;
  // Everything but the transport: limits, reading, the replay guard, the operation in one
  // transaction; the answer comes through `answer`, at once or after the store's commit.
  void Handle(const Operation& op, const HttpRequest& request, const AnswerLater& answer);
  // The answer to a refusal (or a fault, logged).
  static Answer Refused(const Operation& op, const std::exception_ptr& error);
  // The client's address: the peer's, or the last X-Forwarded-For entry from a trusted proxy.
  std::string ClientAddress(const HttpRequest& request) const;
  // Counts, logs and sends one answer; `operation` is the metrics label ("unknown" for no route).
  HttpResponse Finish(const HttpRequest& request, const std::string& operation, Answer answer);

  const Settings& mSettings;
  store::Store& mStore;
  const Clock& mClock;
  monitor::Monitor& mMonitor;
  RequestReader mReader;
  RateLimiter mRates;
  std::vector<Operation> mOperations;
  Router mRouter;
  std::unique_ptr<Transport> mTransport;
};

// The transport's limits from the settings (refusals it makes itself are counted in `metrics`).
TransportOptions TransportOptionsFrom(const Settings& settings, monitor::Metrics* metrics = nullptr);

}  // namespace server::http
