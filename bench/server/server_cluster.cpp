// One instance against three on one PostgreSQL, behind HAProxy, each instance on cores of its
// own (--instance-cores each), PostgreSQL, HAProxy and the load on the cores left. Prints the
// encrypted POSTs and signed GETs a second of both, and their ratios.
//   server_cluster [--seconds S] [--instance-cores K] [--connections C] [--direct]
//                  [--postgres-cores P] [--proxy-cores H]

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
  const pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) {
    bench::DieWithParent(parent);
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
  int instanceCores = 2, connections = 0, pgCores = 0, proxyCores = 0;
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
    else if (a == "--postgres-cores") pgCores = std::atoi(argv[i + 1]);
    else if (a == "--proxy-cores") proxyCores = std::atoi(argv[i + 1]);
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
  // The cores left go by what each part was measured to spend on a GET when three instances
  // are busy: PostgreSQL about 130 us, HAProxy and the load about 60 us each.
  if (pgCores <= 0) pgCores = std::max(1, left * 5 / 9);
  if (proxyCores <= 0) proxyCores = std::max(1, left * 2 / 9);
  if (pgCores + proxyCores >= left) {
    std::fprintf(stderr, "PostgreSQL and HAProxy leave no core for the load\n");
    return 1;
  }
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
    std::string postCores, getCores;  // how busy each set of cores was
  };
  // Busy cores of each set while the loop ran: who of them ran out of cores.
  // For each part: cores it used (its processes' CPU time), of its cores, and of those cores'
  // time what anyone used; and its CPU time a request.
  auto describe = [&](const bench::LoadResult& r, int instances) {
    const char* names[] = {"instances", "PostgreSQL", "HAProxy", "load"};
    const std::size_t sizes[] = {static_cast<std::size_t>(instances * instanceCores), pgSet.size(), proxySet.size(),
                                 loadSet.size()};
    double used[4] = {0, 0, 0, r.loadCpuSeconds};
    for (int i = 0; i < instances; ++i) used[0] += r.cpuSeconds[static_cast<std::size_t>(i)];
    used[1] = r.cpuSeconds[static_cast<std::size_t>(instances)];
    if (!direct) used[2] = r.cpuSeconds[static_cast<std::size_t>(instances) + 1];
    const double requests = r.perSecond * r.seconds;
    std::string text;
    for (std::size_t i = 0; i < 4; ++i) {
      if (direct && i == 2) continue;
      char part[160];
      std::snprintf(part, sizeof part, "%s%s %.1f (all %.1f) of %zu, %.0f us a request", text.empty() ? "" : "; ",
                    names[i], used[i] / r.seconds, r.coreTimes[i].busy / r.seconds, sizes[i], 1e6 * used[i] / requests);
      text += part;
    }
    return text;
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
    const std::vector<std::vector<int>> sets = {bench::Cores(0, instances * instanceCores), pgSet, proxySet, loadSet};
    std::vector<pid_t> watch;
    for (const auto& child : children) watch.push_back(child->Pid());
    watch.push_back(postgres.ServerPid());
    if (proxy > 0) watch.push_back(proxy);
    bench::LoadResult posts = bench::ClosedLoop(targets, players, connections, seconds, bench::EncryptedPost(), watch, sets);
    bench::LoadResult gets = bench::ClosedLoop(targets, players, connections, seconds, bench::SignedGet(salt), watch, sets);
    f.posts = posts.perSecond;
    f.gets = gets.perSecond;
    f.postCores = describe(posts, instances);
    f.getCores = describe(gets, instances);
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
  std::printf("cores used, POSTs, 1 instance: %s\n", one.postCores.c_str());
  std::printf("cores used, POSTs, 3 instances: %s\n", three.postCores.c_str());
  std::printf("cores used, GETs, 1 instance: %s\n", one.getCores.c_str());
  std::printf("cores used, GETs, 3 instances: %s\n", three.getCores.c_str());
  return 0;
}
