// One instance against three on one PostgreSQL, behind HAProxy, each instance on cores of its
// own (--instance-cores each), PostgreSQL, HAProxy and the load on the cores left. Prints the
// encrypted POSTs and signed GETs a second of both, and their ratios.
//   server_cluster [--seconds S] [--instance-cores K] [--connections C] [--direct]

#include "bench/server/load_kit.h"
#include "server/settings.h"
#include "tests/server/loopback.h"
#include "tests/server/private_postgres.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

bool Accepts(int port) {
  int fd = server_test::ConnectLoopback(port);
  if (fd >= 0) close(fd);
  return fd >= 0;
}

// HAProxy on its own cores in front of `ports`; returns its pid.
pid_t StartProxy(const std::string& folder, int port, const std::vector<int>& ports, const std::vector<int>& cores) {
  std::ofstream cfg(folder + "/haproxy.cfg");
  cfg << "global\n  maxconn 4000\n  nbthread " << cores.size() << "\n"
      << "defaults\n  mode http\n  timeout connect 2s\n  timeout client 30s\n  timeout server 30s\n"
      << "frontend game\n  bind 127.0.0.1:" << port << "\n  default_backend instances\n"
      << "backend instances\n  balance roundrobin\n";
  for (std::size_t i = 0; i < ports.size(); ++i) cfg << "  server i" << i << " 127.0.0.1:" << ports[i] << "\n";
  cfg.close();
  pid_t pid = fork();
  if (pid == 0) {
    bench::PinTo(cores);
    std::string log = folder + "/haproxy.log";
    freopen(log.c_str(), "w", stderr);
    freopen(log.c_str(), "w", stdout);
    std::string config = folder + "/haproxy.cfg";
    execlp("haproxy", "haproxy", "-f", config.c_str(), "-db", static_cast<char*>(nullptr));
    _exit(127);
  }
  for (int i = 0; i < 200 && !Accepts(port); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return pid;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 5;
  int instanceCores = 2, connections = 0;
  bool direct = false;  // --direct: the load spread over the instances itself, no HAProxy
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--direct") {
      direct = true;
      continue;
    }
    if (i + 1 >= argc) break;
    if (a == "--seconds") seconds = std::atof(argv[i + 1]);
    else if (a == "--instance-cores") instanceCores = std::atoi(argv[i + 1]);
    else if (a == "--connections") connections = std::atoi(argv[i + 1]);
    ++i;
  }
  // Enough for three instances to be busy: a closed loop with too few connections measures latency.
  if (connections <= 0) connections = 16 * 3 * instanceCores;
  const int total = bench::MachineCores();
  const int used = 3 * instanceCores;
  const int left = total - used;
  if (left < 4) {
    std::fprintf(stderr, "needs 3 x %d cores for the instances and 4 more\n", instanceCores);
    return 1;
  }
  const int pgCores = std::max(1, left * 2 / 5), proxyCores = std::max(1, left / 5);
  const std::vector<int> pgSet = bench::Cores(used, pgCores);
  const std::vector<int> proxySet = bench::Cores(used + pgCores, proxyCores);
  const std::vector<int> loadSet = bench::Cores(used + pgCores + proxyCores, left - pgCores - proxyCores);

  const std::string folder = bench::TempFolder("cluster");
  bench::PinTo(pgSet);  // PostgreSQL's processes stay on the cores it starts on
  server_test::PrivatePostgres postgres;
  bench::PinTo(loadSet);
  bench::WriteKeyPair(folder + "/data");
  const std::string settings =
      bench::WriteSettings(folder, {{"store", {{"postgres", postgres.Conninfo()}}}});
  const std::string salt = server::DevelopmentSettings().getSalts.front();

  struct Figures {
    double posts = 0, gets = 0;
  };
  std::vector<bench::Player> players;
  auto run = [&](int instances) {
    std::vector<std::unique_ptr<bench::ServerChild>> children;
    std::vector<int> ports;
    for (int i = 0; i < instances; ++i) {
      children.push_back(std::make_unique<bench::ServerChild>(
          std::vector<std::string>{bench::ServerBinary(), "serve", "--port", "0", "--data", folder + "/data", "--settings",
                                   settings},
          bench::Cores(i * instanceCores, instanceCores), folder + "/instance" + std::to_string(i) + ".log"));
      ports.push_back(children.back()->Port());
    }
    const int port = server_test::FreeLoopbackPort();
    pid_t proxy = direct ? -1 : StartProxy(folder, port, ports, proxySet);
    const std::vector<int> targets = direct ? ports : std::vector<int>{port};
    if (players.empty()) players = bench::SignIn(targets.front(), connections, "cluster-");
    Figures f;
    f.posts = bench::ClosedLoop(targets, players, connections, seconds, bench::EncryptedPost()).perSecond;
    f.gets = bench::ClosedLoop(targets, players, connections, seconds, bench::SignedGet(salt)).perSecond;
    if (proxy > 0) {
      kill(proxy, SIGTERM);
      waitpid(proxy, nullptr, 0);
    }
    return f;
  };
  Figures one = run(1);
  Figures three = run(3);
  bench::RemoveTree(folder);

  std::printf("instances on %d core(s) each; PostgreSQL on %d, %s, load on %zu; %d connections\n", instanceCores,
              pgCores, direct ? "no proxy" : ("HAProxy on " + std::to_string(proxyCores)).c_str(), loadSet.size(),
              connections);
  std::printf("encrypted POSTs: 1 instance %.0f/s, 3 instances %.0f/s: %.2f x\n", one.posts, three.posts,
              three.posts / one.posts);
  std::printf("signed GETs: 1 instance %.0f/s, 3 instances %.0f/s: %.2f x\n", one.gets, three.gets, three.gets / one.gets);
  return 0;
}
