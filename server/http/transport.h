#pragma once
// The event-driven HTTP/1.1 transport (Boost.Beast on Asio): every connection is a few
// buffers and timers, never a thread. A request is read under an idle timeout (until its
// first byte), a header timeout and a body timeout; its handler runs on one of `workers`
// threads (as many as the cores by default), which also drive every socket. A handler runs on
// its connection's strand; an asynchronous one may answer later from any thread, and meanwhile
// its worker goes on with other requests.

#include "server/http/http_message.h"

#include <chrono>
#include <memory>
#include <string>

namespace server::http {

struct TransportOptions {
  int workers = 0;  // 0: one per core
  std::chrono::milliseconds idleTimeout{15000};    // keep-alive wait for the next request
  std::chrono::milliseconds headerTimeout{10000};  // first byte to end of headers
  std::chrono::milliseconds bodyTimeout{10000};    // end of headers to end of body
  std::chrono::milliseconds writeTimeout{10000};   // the answer must be taken this fast
  std::size_t maxHeaderBytes = 16 * 1024;
  std::size_t maxBodyBytes = 64 * 1024;
  int maxConnections = 50000;  // past this a new connection is closed at once
  // On Stop, how long requests still being read or handled may take before the rest are cut.
  std::chrono::milliseconds drainTimeout{5000};
  // The answer to a request the transport refuses itself (400, 408, 413, 431, 503).
  std::function<HttpResponse(int status)> refusal;
};

class Transport {
 public:
  Transport(TransportOptions options, HttpHandler handler);
  Transport(TransportOptions options, AsyncHttpHandler handler);
  ~Transport();
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;

  // Binds `address`:`port` (0 picks a free port) and starts the workers. Returns the bound
  // port; throws std::runtime_error when binding fails.
  int Start(const std::string& address, int port);

  // Stops gracefully and waits for the workers: the listening socket closes, idle keep-alive
  // connections are closed, requests being read or handled are answered (with "Connection:
  // close") within drainTimeout; what is still open then is cut, never half-answered. It
  // returns only once no handler holds a way to answer any more.
  void Stop();

  // Open connections right now.
  int Connections() const;

  // Runs `task` on a worker, off every connection's strand: from a handler, on its own worker
  // as soon as the handler returns. For work that may go on with other connections' work too
  // (the store's group commit), which must not hold up the connection it came from.
  void Defer(std::function<void()> task);

  struct Impl;  // the sockets' side, in transport.cpp

 private:
  std::unique_ptr<Impl> mImpl;
};

// One worker per core this process may use, unless `requested` names a count.
int WorkerCount(int requested);

}  // namespace server::http
