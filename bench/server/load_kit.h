#pragma once
// What the server benchmarks share: cores to pin to, servers started as processes of their
// own on chosen cores, signed-in players, and load loops (as fast as answers come, or at a set
// rate for latencies) with keep-alive connections.

#include "common/json_text.h"
#include "common/rsa_key.h"
#include "tests/server/server_process.h"

#include <httplib.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace bench {

// `count` cores from `first`, wrapping around the machine.
std::vector<int> Cores(int first, int count);
int MachineCores();
// Pins the calling thread (and what it starts later) to `cores`.
void PinTo(const std::vector<int>& cores);

// In a child just forked: it gets SIGTERM when the benchmark ends, however that happens (a
// benchmark stopped with Ctrl-C or kill left its servers running).
void DieWithParent(pid_t parent);

// A program started on `cores` that prints "listening on http://127.0.0.1:PORT/" first; it
// stops with the benchmark.
class ServerChild : public server_test::ServiceProcess {
 public:
  ServerChild(const std::vector<std::string>& args, const std::vector<int>& cores, const std::string& logPath)
      : ServiceProcess(args, logPath, [cores, parent = getpid()] {
          DieWithParent(parent);
          PinTo(cores);
        }) {}
};

// A fresh folder under /tmp; removed by RemoveTree.
std::string TempFolder(const std::string& name);
void RemoveTree(const std::string& path);

// The woodspin-server binary next to this benchmark's build.
std::string ServerBinary();
// Writes the development settings with `changes` merged in (top level members replaced).
std::string WriteSettings(const std::string& folder, const common::Json& changes);
// Writes a fresh RSA-2048 key pair into the data folder (shared by instances of a cluster).
void WriteKeyPair(const std::string& dataFolder);

struct Player {
  std::int64_t uid = 0;
  std::string udid;
  std::optional<common::RsaKey> serverKey;
};

// Signs in `count` players on their own devices.
std::vector<Player> SignIn(int port, int count, const std::string& prefix);

using Request = std::function<httplib::Result(httplib::Client&, const Player&, std::mt19937_64&, std::uint64_t n)>;

// A signed GET of the player's knives, and an encrypted POST reading two attributes.
Request SignedGet(const std::string& salt, const std::vector<std::int64_t>* uids = nullptr);
Request EncryptedPost();

// How the machine's cores spent their time so far, in seconds: busy (anyone's work) and idle.
struct CoreTimes {
  double busy = 0, idle = 0;
};
CoreTimes CoreTimesOf(const std::vector<int>& cores);

struct LoadResult {
  double perSecond = 0;
  long failures = 0;
  std::vector<double> latencyMs;  // open loops only
  // CPU seconds each watched process (and those below it) used while the clock ran, and this
  // one (the load) used.
  std::vector<double> cpuSeconds;
  double loadCpuSeconds = 0;
  std::vector<CoreTimes> coreTimes;  // of each set of `cores` given to the loop, while the clock ran
  double seconds = 0;  // how long the clock ran
};

// `connections` keep-alive connections, each sending as soon as its answer came.
// `watch`: processes whose CPU time (with the processes below them) is counted while the clock
// runs, and `cores`: sets of
// cores whose busy and idle time is.
LoadResult ClosedLoop(int port, const std::vector<Player>& players, int connections, double seconds, const Request& request,
                      const std::vector<pid_t>& watch = {},
                      const std::vector<std::vector<int>>& cores = {});
// The same with connection c on ports[c % ports.size()] (several servers, no proxy).
LoadResult ClosedLoop(const std::vector<int>& ports, const std::vector<Player>& players, int connections, double seconds,
                      const Request& request, const std::vector<pid_t>& watch = {},
                      const std::vector<std::vector<int>>& cores = {});
// The same at `rate` requests a second in all, each connection on its own schedule; latency is
// counted from when a request was due, so a stall shows in full.
LoadResult OpenLoop(int port, const std::vector<Player>& players, int connections, double rate, double seconds,
                    const Request& request);

double Percentile(std::vector<double> values, double p);

// `root` and every process below it.
std::vector<pid_t> ProcessTree(pid_t root);
// CPU seconds of all of `pids` (those still running).
double CpuSeconds(const std::vector<pid_t>& pids);

// CPU seconds (user + system, all threads) a process has used so far; this process's own
// with pid 0.
double CpuSeconds(pid_t pid);

// RSA-2048 private-key operations a second of `openssl speed -multi N` on `cores`.
double OpensslRsaSignsPerSecond(const std::vector<int>& cores, int seconds);

}  // namespace bench
