// Many idle and slow connections against one player: --idle connections that never send a
// byte and --slow ones sending their header one byte a second, all open at once, while a
// player signs in and sends signed GETs and encrypted POSTs one after another. Prints the
// player's latencies (the goal: every answer within 50 ms) and how many of the others the
// server kept open.
//   server_connections [--idle 10000] [--slow 200] [--seconds 10] [--server-cores N]

#include "bench/server/load_kit.h"
#include "server/settings.h"
#include "tests/server/loopback.h"

#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// Still open from the server's side: nothing to read yet (a closed one reads 0).
bool StillOpen(int fd) {
  char c;
  ssize_t n = recv(fd, &c, 1, MSG_DONTWAIT | MSG_PEEK);
  return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

}  // namespace

int main(int argc, char** argv) {
  int idle = 10000, slow = 200, serverCores = bench::MachineCores() / 2;
  double seconds = 10;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--idle") idle = std::atoi(argv[i + 1]);
    else if (a == "--slow") slow = std::atoi(argv[i + 1]);
    else if (a == "--seconds") seconds = std::atof(argv[i + 1]);
    else if (a == "--server-cores") serverCores = std::atoi(argv[i + 1]);
  }
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);
  if (static_cast<long>(files.rlim_cur) < idle + slow + 100) {
    std::fprintf(stderr, "descriptor limit %ld is below %d connections\n", static_cast<long>(files.rlim_cur), idle + slow);
    return 1;
  }
  const std::vector<int> serverSet = bench::Cores(0, serverCores);
  bench::PinTo(bench::Cores(serverCores, bench::MachineCores() - serverCores));

  const std::string folder = bench::TempFolder("connections");
  bench::WriteKeyPair(folder + "/data");
  const std::string settings = bench::WriteSettings(folder, {{"httpThreads", serverCores}});
  bench::ServerChild serverProcess(
      {bench::ServerBinary(), "serve", "--port", "0", "--data", folder + "/data", "--settings", settings}, serverSet,
      folder + "/server.log");
  const int port = serverProcess.Port();

  std::vector<int> idleFds, slowFds;
  for (int i = 0; i < idle; ++i) {
    int fd = server_test::ConnectLoopback(port);
    if (fd >= 0) idleFds.push_back(fd);
  }
  for (int i = 0; i < slow; ++i) {
    int fd = server_test::ConnectLoopback(port);
    if (fd >= 0) slowFds.push_back(fd);
  }
  std::atomic<bool> stop{false};
  std::thread dribbler([&] {
    const std::string header = "GET /v2/config HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Padding: " + std::string(200, 'a');
    for (std::size_t at = 0; !stop && at < header.size(); ++at) {
      for (int fd : slowFds) send(fd, &header[at], 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      for (int i = 0; i < 10 && !stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });

  // The player: signs in, then one request after another on one connection.
  std::vector<double> latencies;
  const auto signInStart = std::chrono::steady_clock::now();
  std::vector<bench::Player> players = bench::SignIn(port, 1, "player-");
  const double signInMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - signInStart).count();
  httplib::Client http("127.0.0.1", port);
  http.set_keep_alive(true);
  http.set_tcp_nodelay(true);
  http.set_url_encode(false);
  bench::Request get = bench::SignedGet(server::DevelopmentSettings().getSalts.front());
  bench::Request post = bench::EncryptedPost();
  std::mt19937_64 random(1);
  long failures = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (std::uint64_t n = 0; std::chrono::steady_clock::now() < end; ++n) {
    const auto t0 = std::chrono::steady_clock::now();
    auto result = n % 2 == 0 ? get(http, players[0], random, n) : post(http, players[0], random, n);
    latencies.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    if (!result || result->status != 200) ++failures;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  int idleOpen = 0, slowOpen = 0;
  for (int fd : idleFds) idleOpen += StillOpen(fd);
  for (int fd : slowFds) slowOpen += StillOpen(fd);
  stop = true;
  dribbler.join();
  for (int fd : idleFds) close(fd);
  for (int fd : slowFds) close(fd);
  bench::RemoveTree(folder);

  std::printf("%zu idle and %zu slow-header connections open beside one player for %.0f s (server on %d cores)\n",
              idleFds.size(), slowFds.size(), seconds, serverCores);
  std::printf("player: sign-in %.1f ms; %zu requests, p50 %.2f ms, p99 %.2f ms, max %.2f ms, failures %ld\n", signInMs,
              latencies.size(), bench::Percentile(latencies, 0.5), bench::Percentile(latencies, 0.99),
              bench::Percentile(latencies, 1.0), failures);
  std::printf("still open at the end: %d idle, %d slow\n", idleOpen, slowOpen);
  return 0;
}
