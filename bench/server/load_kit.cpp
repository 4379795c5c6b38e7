#include "bench/server/load_kit.h"

#include "common/envelope.h"
#include "common/get_signature.h"
#include "common/request_key.h"
#include "server/settings.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace bench {
namespace {

using SteadyClock = std::chrono::steady_clock;

std::int64_t UnixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

common::Json Common(const Player& p, std::int64_t now) {
  return common::BuildCommonParameters({now, "+0", p.uid, p.udid, "woodspin", "1.0.0"});
}

httplib::Client Connect(int port) {
  httplib::Client http("127.0.0.1", port);
  http.set_keep_alive(true);
  http.set_tcp_nodelay(true);
  http.set_url_encode(false);
  http.set_read_timeout(30, 0);
  return http;
}

}  // namespace

int MachineCores() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

std::vector<int> Cores(int first, int count) {
  std::vector<int> cores;
  for (int i = 0; i < count; ++i) cores.push_back((first + i) % MachineCores());
  return cores;
}

void PinTo(const std::vector<int>& cores) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int c : cores) CPU_SET(c, &set);
  sched_setaffinity(0, sizeof set, &set);
}

std::string TempFolder(const std::string& name) {
  std::string path = "/tmp/woodspin-bench-" + name + "-" + std::to_string(getpid());
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

void RemoveTree(const std::string& path) {
  std::error_code ec;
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
  for (auto it = changes.begin(); it != changes.end(); ++it) settings[it.key()] = it.value();
  std::string path = folder + "/server.json";
  std::ofstream out(path);
  out << common::CompactJson(settings);
  return path;
}

void WriteKeyPair(const std::string& dataFolder) {
  std::filesystem::create_directories(dataFolder);
  std::filesystem::permissions(dataFolder, std::filesystem::perms::owner_all);
  std::ofstream key(dataFolder + "/server_key.pem");
  key << common::RsaKey::Generate(2048)->PrivatePem();
  std::filesystem::permissions(dataFolder + "/server_key.pem",
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

std::vector<Player> SignIn(int port, int count, const std::string& prefix) {
  std::vector<Player> players(static_cast<std::size_t>(count));
  httplib::Client http = Connect(port);
  for (int i = 0; i < count; ++i) {
    Player& p = players[static_cast<std::size_t>(i)];
    p.udid = prefix + std::to_string(i);
    common::Json login = {{"accesstoken", server::DevelopmentSettings().defaultAccessToken}, {"loginType", 0}};
    auto result = http.Post("/login", common::CompactJson(common::BuildPlainBody(login, Common(p, UnixNow()))),
                            "application/json");
    if (!result || result->status != 200) throw std::runtime_error("sign-in failed");
    common::Json answer = *common::ParseJson(result->body);
    p.uid = answer["uid"].get<std::int64_t>();
    p.serverKey = common::RsaKey::ReadPublic(answer["pubKey"].get<std::string>());
  }
  return players;
}

Request SignedGet(const std::string& salt, const std::vector<std::int64_t>* uids) {
  return [salt, uids](httplib::Client& http, const Player& p, std::mt19937_64& random, std::uint64_t) {
    std::int64_t uid = p.uid;
    if (uids && !uids->empty()) uid = (*uids)[random() % uids->size()];
    return http.Get(("/" + common::SignedGetTarget("user_prop/get_user_props", {{"uid", uid}}, salt)).c_str());
  };
}

Request EncryptedPost() {
  return [](httplib::Client& http, const Player& p, std::mt19937_64&, std::uint64_t n) {
    const std::int64_t now = UnixNow();
    // A member of its own makes each request unlike any other: the same text twice is a replay.
    const common::Json data = {{"attributeNames", {"name", "age"}}, {"n", std::to_string(n)}};
    auto body = common::SealEnvelope(Common(p, now), data, common::RequestKeyFor(now), &*p.serverKey);
    return http.Post("/get_attributes", common::CompactJson(*body), "application/json");
  };
}

LoadResult ClosedLoop(int port, const std::vector<Player>& players, int connections, double seconds,
                      const Request& request) {
  return ClosedLoop(std::vector<int>{port}, players, connections, seconds, request);
}

LoadResult ClosedLoop(const std::vector<int>& ports, const std::vector<Player>& players, int connections, double seconds,
                      const Request& request) {
  std::atomic<long> ok{0}, bad{0};
  std::atomic<int> ready{0};
  std::atomic<bool> go{false}, stop{false};
  std::vector<std::thread> threads;
  for (int c = 0; c < connections; ++c) {
    threads.emplace_back([&, c] {
      const Player& p = players[static_cast<std::size_t>(c) % players.size()];
      std::mt19937_64 random(static_cast<std::uint64_t>(c) * 7919 + 1);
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
          std::fprintf(stderr, "first failure: %s\n",
                       result ? (std::to_string(result->status) + " " + result->body).c_str()
                              : httplib::to_string(result.error()).c_str());
        }
      }
    });
  }
  while (ready < connections) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  auto start = SteadyClock::now();
  go = true;
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  long answered = ok;
  double elapsed = std::chrono::duration<double>(SteadyClock::now() - start).count();
  stop = true;
  for (auto& t : threads) t.join();
  LoadResult result;
  result.perSecond = answered / elapsed;
  result.failures = bad;
  return result;
}

LoadResult OpenLoop(int port, const std::vector<Player>& players, int connections, double rate, double seconds,
                    const Request& request) {
  std::atomic<long> bad{0};
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::vector<std::vector<double>> latencies(static_cast<std::size_t>(connections));
  SteadyClock::time_point start;
  const auto gap = std::chrono::duration<double>(connections / rate);
  std::vector<std::thread> threads;
  for (int c = 0; c < connections; ++c) {
    threads.emplace_back([&, c] {
      const Player& p = players[static_cast<std::size_t>(c) % players.size()];
      std::mt19937_64 random(static_cast<std::uint64_t>(c) * 104729 + 3);
      std::uint64_t n = (static_cast<std::uint64_t>(c) << 40) + (1ull << 60);
      httplib::Client http = Connect(port);
      request(http, p, random, n++);
      ++ready;
      while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      // Connections start spread over one gap, then each keeps its own schedule.
      auto due = start + std::chrono::duration_cast<SteadyClock::duration>(gap * (static_cast<double>(c) / connections));
      const auto end = start + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds));
      auto& mine = latencies[static_cast<std::size_t>(c)];
      while (due < end) {
        std::this_thread::sleep_until(due);
        auto result = request(http, p, random, n++);
        mine.push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - due).count());
        if (!result || result->status != 200) ++bad;
        due += std::chrono::duration_cast<SteadyClock::duration>(gap);
      }
    });
  }
  while (ready < connections) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  start = SteadyClock::now() + std::chrono::milliseconds(20);
  go = true;
  for (auto& t : threads) t.join();
  LoadResult result;
  for (auto& l : latencies) result.latencyMs.insert(result.latencyMs.end(), l.begin(), l.end());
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

double OpensslRsaSignsPerSecond(const std::vector<int>& cores, int seconds) {
  // openssl's worker processes inherit this thread's cores.
  cpu_set_t before;
  sched_getaffinity(0, sizeof before, &before);
  PinTo(cores);
  std::string command = "openssl speed -seconds " + std::to_string(seconds) + " -multi " + std::to_string(cores.size()) +
                        " rsa2048 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  sched_setaffinity(0, sizeof before, &before);
  if (!pipe) return 0;
  char line[512];
  double sign = 0;
  while (std::fgets(line, sizeof line, pipe)) {
    double signTime, verifyTime, signs, verifies;
    if (std::sscanf(line, "rsa 2048 bits %lfs %lfs %lf %lf", &signTime, &verifyTime, &signs, &verifies) == 4) sign = signs;
  }
  pclose(pipe);
  return sign;
}

}  // namespace bench
