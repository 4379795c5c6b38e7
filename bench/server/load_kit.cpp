/*
 * Puts load on a server from many connections and measures its answers, latencies and processor
 * time. Settings and a key pair are written to a folder for the server, and SignIn then gives the
 * players the uid and server key that the requests use. Both loops run a Request on one thread per
 * connection and hold the threads back until all have connected. The closed loop sends as soon as
 * the last answer is in and reads /proc on both sides of its timed window; the open loop sends on
 * a fixed schedule and keeps latencies.
 */
#include "bench/server/load_kit.h"

#include "common/envelope.h"
#include "common/get_signature.h"
#include "common/request_key.h"
#include "server/settings.h"

#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace bench {
namespace {

using SteadyClock = std::chrono::steady_clock;

std::int64_t UnixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The time is passed in, so that a caller can use the same second here and for its request key.
common::Json Common(const Player& p, std::int64_t now) {
  return common::BuildCommonParameters({now, "+0", p.uid, p.udid, "woodspin", "1.0.0"});
}

httplib::Client Connect(int port) {
  httplib::Client http("127.0.0.1", port);
  // One kept connection carries all of a thread's requests, so connection set-up stays out of the
  // figures.
  http.set_keep_alive(true);
  // Small requests go out at once; Nagle's algorithm could hold them back and add to the latency.
  http.set_tcp_nodelay(true);
  // Targets arrive finished and signed; encoding them again could change the signed text.
  http.set_url_encode(false);
  http.set_read_timeout(30, 0);
  return http;
}

}  // namespace

// hardware_concurrency() may return 0 when the count is unknown; the floor of 1 keeps the modulo
// in Cores from dividing by zero.
int MachineCores() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

// Numbers wrap round the machine: on 8 cores, first 6 and count 4 give 6, 7, 0, 1. A count above
// the machine's cores repeats numbers.
std::vector<int> Cores(int first, int count) {
  std::vector<int> cores;
  for (int i = 0; i < count; ++i) cores.push_back((first + i) % MachineCores());
  return cores;
}

// Pid 0 means the calling thread. Threads and processes it starts later inherit the set, so pin
// before starting them.
void PinTo(const std::vector<int>& cores) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int c : cores) CPU_SET(c, &set);
  sched_setaffinity(0, sizeof set, &set);
}

// Has the kernel send SIGTERM to the calling process when its parent ends. Linux ties this to the
// thread that created the child, so that thread must live as long as the child is wanted. Take
// parent before the fork: in the child, getppid() may already name another process.
void DieWithParent(pid_t parent) {
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) raise(SIGTERM);  // it ended before the line above
}

// The process id keeps runs side by side apart. Whatever is at the path is deleted first, so a
// second call with the same name in one process empties the first folder.
std::string TempFolder(const std::string& name) {
  std::string path = "/tmp/woodspin-bench-" + name + "-" + std::to_string(getpid());
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

void RemoveTree(const std::string& path) {
  std::error_code ec;
  // The error_code form does not throw on a failed removal, and the error is ignored.
  std::filesystem::remove_all(path, ec);
}

std::string ServerBinary() { return std::string(WOODSPIN_BINARY_DIR) + "/server/woodspin-server"; }

std::string WriteSettings(const std::string& folder, const common::Json& changes) {
  common::Json settings = *common::ParseJson(server::DevelopmentSettingsJson());
  // The load comes from one address and a few players: the abuse limits would refuse it.
  for (const char* rate : {"getsPerMinutePerAddress", "writesPerMinutePerAddress", "writesPerMinutePerPlayer",
                           "eventsPerMinutePerAddress", "eventsPerMinutePerPlayer"}) {
    settings["limits"][rate] = 0;
  }
  // A change replaces a whole top-level value: passing \"limits\" also drops the zeros set above,
  // so it must bring them along.
  for (auto it = changes.begin(); it != changes.end(); ++it) settings[it.key()] = it.value();
  std::string path = folder + "/server.json";
  std::ofstream out(path);
  out << common::CompactJson(settings);
  return path;
}

// The folder is closed to other users before the key goes in, and the file is then narrowed to its
// owner. The stream is closed on return, so the key is complete on disk only after this call.
void WriteKeyPair(const std::string& dataFolder) {
  std::filesystem::create_directories(dataFolder);
  std::filesystem::permissions(dataFolder, std::filesystem::perms::owner_all);
  std::ofstream key(dataFolder + "/server_key.pem");
  key << common::RsaKey::Generate(2048)->PrivatePem();
  std::filesystem::permissions(dataFolder + "/server_key.pem",
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// Signs players in one after another on a single connection and throws at the first failure. Names
// are the prefix and a number, so the same prefix gives the same udids again.
std::vector<Player> SignIn(int port, int count, const std::string& prefix) {
  std::vector<Player> players(static_cast<std::size_t>(count));
  httplib::Client http = Connect(port);
  for (int i = 0; i < count; ++i) {
    Player& p = players[static_cast<std::size_t>(i)];
    p.udid = prefix + std::to_string(i);
    common::Json login = {{"accesstoken", server::DevelopmentSettings().defaultAccessToken}, {"loginType", 0}};
    // This body is plain because the key that seals later requests comes only with the answer.
    auto result = http.Post("/login", common::CompactJson(common::BuildPlainBody(login, Common(p, UnixNow()))),
                            "application/json");
    if (!result || result->status != 200) throw std::runtime_error("sign-in failed");
    common::Json answer = *common::ParseJson(result->body);
    p.uid = answer["uid"].get<std::int64_t>();
    // EncryptedPost dereferences this key, so players must pass through here before they are used
    // there.
    p.serverKey = common::RsaKey::ReadPublic(answer["pubKey"].get<std::string>());
  }
  return players;
}

// The salt is copied but uids is kept as a pointer: the vector must outlive the Request and stay
// unchanged while the load threads read it. Null or empty makes each player ask for its own uid.
Request SignedGet(const std::string& salt, const std::vector<std::int64_t>* uids) {
  return [salt, uids](httplib::Client& http, const Player& p, std::mt19937_64& random, std::uint64_t) {
    std::int64_t uid = p.uid;
    if (uids && !uids->empty()) uid = (*uids)[random() % uids->size()];
    return http.Get(("/" + common::SignedGetTarget("user_prop/get_user_props", {{"uid", uid}}, salt)).c_str());
  };
}

Request EncryptedPost() {
  return [](httplib::Client& http, const Player& p, std::mt19937_64&, std::uint64_t n) {
    // Read once, so the common parameters and the request key agree even when the second turns
    // over in between.
    const std::int64_t now = UnixNow();
    // A member of its own makes each request unlike any other: the same text twice is a replay.
    const common::Json data = {{"attributeNames", {"name", "age"}}, {"n", std::to_string(n)}};
    auto body = common::SealEnvelope(Common(p, now), data, common::RequestKeyFor(now), &*p.serverKey);
    return http.Post("/get_attributes", common::CompactJson(*body), "application/json");
  };
}

LoadResult ClosedLoop(int port, const std::vector<Player>& players, int connections, double seconds,
                      const Request& request, const std::vector<pid_t>& watch,
                      const std::vector<std::vector<int>>& cores) {
  return ClosedLoop(std::vector<int>{port}, players, connections, seconds, request, watch, cores);
}

// Finds the throughput with at most one request in flight per connection. Ports and players are
// shared out by modulo, so neither list may be empty. The results in cpuSeconds follow the order
// of watch, and those in coreTimes the order of cores.
LoadResult ClosedLoop(const std::vector<int>& ports, const std::vector<Player>& players, int connections, double seconds,
                      const Request& request, const std::vector<pid_t>& watch,
                      const std::vector<std::vector<int>>& cores) {
  std::atomic<long> ok{0}, bad{0};
  std::atomic<int> ready{0};
  std::atomic<bool> go{false}, stop{false};
  std::vector<std::thread> threads;
  for (int c = 0; c < connections; ++c) {
    threads.emplace_back([&, c] {
      const Player& p = players[static_cast<std::size_t>(c) % players.size()];
      // A fixed seed per connection makes its random choices the same in every run.
      std::mt19937_64 random(static_cast<std::uint64_t>(c) * 7919 + 1);
      // The connection number sits above bit 40, so each connection has 2^40 request numbers to
      // itself: connection 3 starts at 3298534883328.
      std::uint64_t n = static_cast<std::uint64_t>(c) << 40;
      httplib::Client http = Connect(ports[static_cast<std::size_t>(c) % ports.size()]);
      // Every connection is open (one answered request) before the clock starts.
      request(http, p, random, n++);
      ++ready;
      while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      while (!stop) {
        auto result = request(http, p, random, n++);
        if (result && result->status == 200) {
          ++ok;
        } else if (bad++ == 0) {
          // bad++ yields the old count, so just the first failure of all threads is printed.
          std::fprintf(stderr, "first failure: %s\n",
                       result ? (std::to_string(result->status) + " " + result->body).c_str()
                              : httplib::to_string(result.error()).c_str());
        }
      }
    });
  }
  while (ready < connections) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  LoadResult result;
  std::vector<double> cpuBefore;
  std::vector<std::vector<pid_t>> trees;  // the connections are open: so are the backends they use
  // The trees are taken once, so both readings cover the same processes; a child started later is
  // not counted.
  for (pid_t pid : watch) trees.push_back(ProcessTree(pid));
  for (const auto& tree : trees) cpuBefore.push_back(CpuSeconds(tree));
  const double loadBefore = CpuSeconds(0);
  std::vector<CoreTimes> coresBefore;
  for (const auto& set : cores) coresBefore.push_back(CoreTimesOf(set));
  auto start = SteadyClock::now();
  go = true;
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  // Copied before the slower /proc readings, because the threads are still sending and later
  // answers would not belong to the elapsed time.
  long answered = ok;
  double elapsed = std::chrono::duration<double>(SteadyClock::now() - start).count();
  // Read before stop is set, so the figures cover the working window plus the short time the
  // readings take.
  for (std::size_t i = 0; i < trees.size(); ++i) result.cpuSeconds.push_back(CpuSeconds(trees[i]) - cpuBefore[i]);
  result.loadCpuSeconds = CpuSeconds(0) - loadBefore;
  for (std::size_t i = 0; i < cores.size(); ++i) {
    const CoreTimes after = CoreTimesOf(cores[i]);
    result.coreTimes.push_back({after.busy - coresBefore[i].busy, after.idle - coresBefore[i].idle});
  }
  stop = true;
  // A thread sees stop only between requests, so the join waits for those still in flight.
  for (auto& t : threads) t.join();
  result.perSecond = answered / elapsed;
  // Read after the join, so failures past the end of the window count too, unlike the answers.
  result.failures = bad;
  result.seconds = elapsed;
  return result;
}

// Sends at set times however slow the answers are, up to one request in flight per connection. The
// rate is the total over all connections and must be above 0.
LoadResult OpenLoop(int port, const std::vector<Player>& players, int connections, double rate, double seconds,
                    const Request& request) {
  std::atomic<long> bad{0};
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::vector<std::vector<double>> latencies(static_cast<std::size_t>(connections));
  SteadyClock::time_point start;
  // The time between two sends of one connection: 50 connections at 1000 per second give 50 ms
  // each, with their starts 1 ms apart.
  const auto gap = std::chrono::duration<double>(connections / rate);
  std::vector<std::thread> threads;
  for (int c = 0; c < connections; ++c) {
    threads.emplace_back([&, c] {
      const Player& p = players[static_cast<std::size_t>(c) % players.size()];
      std::mt19937_64 random(static_cast<std::uint64_t>(c) * 104729 + 3);
      // The added 2^60 keeps these numbers clear of the closed loop's, which would need connection
      // 1048576 to reach them.
      std::uint64_t n = (static_cast<std::uint64_t>(c) << 40) + (1ull << 60);
      httplib::Client http = Connect(port);
      request(http, p, random, n++);
      ++ready;
      while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      // Connections start spread over one gap, then each keeps its own schedule.
      auto due = start + std::chrono::duration_cast<SteadyClock::duration>(gap * (static_cast<double>(c) / connections));
      const auto end = start + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds));
      // Each thread fills its own vector, and the outer one already has its full size, so no lock
      // is needed.
      auto& mine = latencies[static_cast<std::size_t>(c)];
      while (due < end) {
        std::this_thread::sleep_until(due);
        auto result = request(http, p, random, n++);
        // Timed from when the request was due, not from when it was sent, so waiting behind a slow
        // answer counts. With sends due at 0 and 50 ms, a first answer at 80 and a second at 90
        // record 80 and 40 ms.
        mine.push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - due).count());
        if (!result || result->status != 200) ++bad;
        // Counted from the last due time, not from now, so a connection that fell behind catches
        // up without skipping requests.
        due += std::chrono::duration_cast<SteadyClock::duration>(gap);
      }
    });
  }
  while (ready < connections) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Written before go, whose atomic store makes it visible to the threads. The 20 ms let them wake
  // from their sleep before the first request is due.
  start = SteadyClock::now() + std::chrono::milliseconds(20);
  go = true;
  for (auto& t : threads) t.join();
  LoadResult result;
  for (auto& l : latencies) result.latencyMs.insert(result.latencyMs.end(), l.begin(), l.end());
  // Counts failed requests as well, over the planned time rather than the time it took.
  result.perSecond = result.latencyMs.size() / seconds;
  result.failures = bad;
  return result;
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  std::size_t i = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(i, values.size() - 1)];
}

// The kernel's counters run from boot, so one reading means little by itself; callers subtract
// two. At 100 ticks a second, 250 ticks are 2.5 seconds.
CoreTimes CoreTimesOf(const std::vector<int>& cores) {
  CoreTimes times;
  std::ifstream in("/proc/stat");
  std::string line;
  const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  while (std::getline(in, line)) {
    int cpu = -1;
    unsigned long long user, nice, system, idle, iowait, irq, softirq, steal;
    if (std::sscanf(line.c_str(), "cpu%d %llu %llu %llu %llu %llu %llu %llu %llu", &cpu, &user, &nice, &system, &idle,
                    &iowait, &irq, &softirq, &steal) != 9) {
      continue;
    }
    if (std::find(cores.begin(), cores.end(), cpu) == cores.end()) continue;
    times.busy += static_cast<double>(user + nice + system + irq + softirq + steal) / tick;
    // A core waiting for input or output is running nothing, so that time counts as idle.
    times.idle += static_cast<double>(idle + iowait) / tick;
  }
  return times;
}

// Gives the user and system time a process has used so far; pid 0 means this process.
double CpuSeconds(pid_t pid) {
  std::ifstream in(pid == 0 ? std::string("/proc/self/stat") : "/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The name in brackets may hold spaces: fields are counted from its closing bracket.
  std::size_t at = text.rfind(')');
  // A process that has ended leaves no text to read and counts as 0.
  if (at == std::string::npos) return 0;
  std::istringstream fields(text.substr(at + 2));
  std::string field;
  unsigned long long user = 0, system = 0;
  // The text now starts at field 3, the state, so counting from 3 puts user time at 14 and system
  // time at 15, both in clock ticks.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) user = std::stoull(field);
    if (i == 15) system = std::stoull(field);
  }
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Takes one snapshot of every process and its parent, then collects the descendants of root from
// it. The root comes first in the result, even if it has already ended.
std::vector<pid_t> ProcessTree(pid_t root) {
  std::vector<std::pair<pid_t, pid_t>> parents;  // (pid, its parent)
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t at = text.rfind(')');
    // A process may end between the listing and the reading; its text is then empty and it is
    // passed over.
    if (at == std::string::npos) continue;
    char state = 0;
    long parent = 0;
    if (std::sscanf(text.c_str() + at + 2, "%c %ld", &state, &parent) == 2) {
      parents.emplace_back(static_cast<pid_t>(std::stol(name)), static_cast<pid_t>(parent));
    }
  }
  std::vector<pid_t> tree{root};
  // The list grows while it is walked, so children of children are found too: root 10 with pairs
  // (11, 10) and (12, 11) gives 10, 11, 12. An index is used because push_back may move the
  // elements.
  for (std::size_t i = 0; i < tree.size(); ++i) {
    for (const auto& [pid, parent] : parents) {
      if (parent == tree[i]) tree.push_back(pid);
    }
  }
  return tree;
}

double CpuSeconds(const std::vector<pid_t>& pids) {
  double total = 0;
  for (pid_t pid : pids) total += CpuSeconds(pid);
  return total;
}

// Measures how many RSA-2048 signatures openssl makes per second with one worker per entry in
// cores, as a ceiling to compare with. Returns 0 when it cannot be started or prints no matching
// line.
double OpensslRsaSignsPerSecond(const std::vector<int>& cores, int seconds) {
  // openssl's worker processes inherit this thread's cores.
  cpu_set_t before;
  sched_getaffinity(0, sizeof before, &before);
  PinTo(cores);
  std::string command = "openssl speed -seconds " + std::to_string(seconds) + " -multi " + std::to_string(cores.size()) +
                        " rsa2048 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  // The child already has its own copy of the set, so this thread gets its cores back at once,
  // ahead of the early return.
  sched_setaffinity(0, sizeof before, &before);
  if (!pipe) return 0;
  char line[512];
  double sign = 0;
  while (std::fgets(line, sizeof line, pipe)) {
    double signTime, verifyTime, signs, verifies;
    // Only a line with all four numbers counts; the third is signatures per second, and a later
    // match replaces an earlier one.
    if (std::sscanf(line, "rsa 2048 bits %lfs %lfs %lf %lf", &signTime, &verifyTime, &signs, &verifies) == 4) sign = signs;
  }
  pclose(pipe);
  return sign;
}

}  // namespace bench
