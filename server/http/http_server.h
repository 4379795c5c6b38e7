#pragma once
// The HTTP front: one route per operation on cpp-httplib with a sized worker pool, each call
// read by RequestReader, run in one store transaction, answered as JSON and logged in one line.

#include "common/rsa_key.h"
#include "server/clock.h"
#include "server/http/operations.h"
#include "server/http/request_reader.h"
#include "server/settings.h"
#include "server/store/store.h"

#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace server::http {

class HttpServer {
 public:
  HttpServer(const Settings& settings, store::Store& store, const common::RsaKey& key, const Clock& clock);
  ~HttpServer();

  // Binds `address`:`port` (0 picks a free port) and serves on a thread of its own. Returns the
  // bound port; throws std::runtime_error when binding fails.
  int Start(const std::string& address, int port);

  // Stops serving and waits for the serving thread.
  void Stop();

 private:
  struct Answer {
    int status = 200;
    std::string body;
    std::string code;  // error code, for the log
  };
  Answer Handle(const Operation& op, const std::string& target, const std::string& body);

  const Settings& mSettings;
  store::Store& mStore;
  const Clock& mClock;
  RequestReader mReader;
  std::vector<Operation> mOperations;
  std::unique_ptr<httplib::Server> mServer;
  std::thread mThread;
};

}  // namespace server::http
