#pragma once
// A real HTTP server on 127.0.0.1 (random port) for tests of code that talks to a server.
// Handlers run on the server's own thread; what tests read back goes through the mutex.
#include <httplib.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/frame_loop.h"

namespace nettest {

struct SeenRequest {
  std::string method;
  std::string target;  // path with the raw query, as sent
  std::string body;
  std::string contentType;
  httplib::Headers headers;
};

class LocalHttpPeer {
 public:
  LocalHttpPeer() {
    // One request per connection: stopping never waits for an idle keep-alive connection.
    server.set_keep_alive_max_count(1);
    port = server.bind_to_any_port("127.0.0.1");
  }
  ~LocalHttpPeer() { Stop(); }

  void Start() {
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void Stop() {
    server.stop();
    if (thread.joinable()) thread.join();
  }

  // Handlers that record each request before answering it, so a test that has its answer
  // also sees the request.
  void Post(const std::string& pattern, httplib::Server::Handler handler) {
    server.Post(pattern, Recording(std::move(handler)));
  }
  void Get(const std::string& pattern, httplib::Server::Handler handler) {
    server.Get(pattern, Recording(std::move(handler)));
  }

  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

  std::vector<SeenRequest> Seen() {
    std::lock_guard<std::mutex> lock(mutex);
    return seen;
  }
  size_t SeenCount() {
    std::lock_guard<std::mutex> lock(mutex);
    return seen.size();
  }

  httplib::Server server;
  int port = 0;

 private:
  httplib::Server::Handler Recording(httplib::Server::Handler handler) {
    return [this, handler](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        seen.push_back({req.method, req.target, req.body, req.get_header_value("Content-Type"), req.headers});
      }
      handler(req, res);
    };
  }
  std::thread thread;
  std::mutex mutex;
  std::vector<SeenRequest> seen;
};

// Runs engine frames until `done` holds or about five seconds of wall time have passed.
inline bool RunFramesUntil(const std::function<bool()>& done, int maxMillis = 5000) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMillis);
  auto& loop = engine::Engine::Get().frameLoop();
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    loop.RunHeadlessFrames(1);
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  return true;
}

}  // namespace nettest
