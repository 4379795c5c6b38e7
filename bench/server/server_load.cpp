// Load program: how many encrypted POSTs a second the server answers, set against the RSA-2048
// limit of this machine (private-key operations a second per core, times the cores used), and
// how many signed GETs a second.
//
//   server_load [--seconds N] [--clients N] [--cores N]
//
// The server runs in this process on 127.0.0.1 with a temp data folder; clients and server
// share the cores given (--cores pins the whole process).

#include "common/envelope.h"
#include "common/get_signature.h"
#include "common/request_key.h"
#include "common/rsa_key.h"
#include "server/clock.h"
#include "server/log.h"
#include "server/server_app.h"

#include <httplib.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Private-key operations a second on one core: the cost every encrypted POST pays.
double RsaPrivateOpsPerSecond(const common::RsaKey& key, double seconds) {
  std::string cipher = *key.EncryptPkcs1("0123456789abcdef");
  auto start = Clock::now();
  long n = 0;
  while (Seconds(start) < seconds) {
    for (int i = 0; i < 20; ++i) (void)key.DecryptPkcs1(cipher);
    n += 20;
  }
  return n / Seconds(start);
}

// The figure `openssl speed rsa2048` prints for sign/s (one core), or 0 when it cannot run.
double OpensslSpeedSignPerSecond() {
  FILE* pipe = popen("openssl speed -seconds 3 rsa2048 2>/dev/null", "r");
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

struct Client {
  std::int64_t uid = 0;
  std::string udid;
  std::optional<common::RsaKey> serverKey;
};

common::Json Common(const Client& c, std::int64_t now) {
  return common::BuildCommonParameters({now, "+0", c.uid, c.udid, "woodspin", "1.0.0"});
}

// Runs `clients` threads for `seconds`, each sending `request` on a keep-alive connection;
// returns answers with status 200 a second.
double Run(int port, std::vector<Client>& clients, double seconds,
           const std::function<httplib::Result(httplib::Client&, const Client&)>& request, long* failures) {
  std::atomic<long> ok{0}, bad{0};
  std::atomic<int> ready{0};
  std::atomic<bool> go{false}, stop{false};
  std::vector<std::thread> threads;
  for (Client& c : clients) {
    threads.emplace_back([&, cp = &c] {
      httplib::Client http("127.0.0.1", port);
      http.set_keep_alive(true);
      http.set_tcp_nodelay(true);
      http.set_url_encode(false);
      // Every connection is open (one answered request) before the clock starts: the accept
      // queue is short, and connections stuck in it would count as slowness of the server.
      request(http, *cp);
      ++ready;
      while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      while (!stop) {
        auto result = request(http, *cp);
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
  while (ready < static_cast<int>(clients.size())) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  auto start = Clock::now();
  go = true;
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  double elapsed = Seconds(start);
  long answered = ok;
  for (auto& t : threads) t.join();
  *failures = bad;
  return answered / elapsed;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 5;
  int clients = 32;
  int cores = static_cast<int>(std::thread::hardware_concurrency());
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--seconds") seconds = std::atof(argv[i + 1]);
    else if (a == "--clients") clients = std::atoi(argv[i + 1]);
    else if (a == "--cores") cores = std::atoi(argv[i + 1]);
  }
  if (cores < static_cast<int>(std::thread::hardware_concurrency())) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c = 0; c < cores; ++c) CPU_SET(c, &set);
    sched_setaffinity(0, sizeof set, &set);
  }

  std::string dataDir = (std::filesystem::temp_directory_path() / ("woodspin-load-" + std::to_string(getpid()))).string();
  server::SetRequestLogging(false);
  server::Settings settings = server::DevelopmentSettings();
  settings.httpThreads = clients + 8;
  server::SystemClock clock;
  auto app = std::make_unique<server::ServerApp>(settings, dataDir, clock);
  int port = app->Start("127.0.0.1", 0);

  double rsaOwn = RsaPrivateOpsPerSecond(app->Key(), 2.0);
  double rsaSpeed = OpensslSpeedSignPerSecond();
  double perCore = rsaSpeed > 0 ? rsaSpeed : rsaOwn;

  std::vector<Client> users(static_cast<std::size_t>(clients));
  {
    httplib::Client http("127.0.0.1", port);
    for (int i = 0; i < clients; ++i) {
      Client& c = users[static_cast<std::size_t>(i)];
      c.udid = "load-device-" + std::to_string(i);
      common::Json login = {{"accesstoken", ""}, {"loginType", 0}};
      auto result = http.Post("/login", common::CompactJson(common::BuildPlainBody(login, Common(c, clock.Now()))),
                              "application/json");
      if (!result || result->status != 200) {
        std::fprintf(stderr, "login failed\n");
        return 1;
      }
      common::Json answer = *common::ParseJson(result->body);
      c.uid = answer["uid"].get<std::int64_t>();
      c.serverKey = common::RsaKey::ReadPublic(answer["pubKey"].get<std::string>());
    }
  }

  long postFailures = 0, getFailures = 0;
  const common::Json data = {{"attributeNames", {"name", "age"}}};
  double posts = Run(port, users, seconds, [&](httplib::Client& http, const Client& c) {
    std::int64_t now = clock.Now();
    auto body = common::SealEnvelope(Common(c, now), data, common::RequestKeyFor(now), &*c.serverKey);
    return http.Post("/get_attributes", common::CompactJson(*body), "application/json");
  }, &postFailures);
  double gets = Run(port, users, seconds, [&](httplib::Client& http, const Client& c) {
    return http.Get(("/" + common::SignedGetTarget("user_prop/get_user_props", {{"uid", c.uid}}, settings.getSalts[0])).c_str());
  }, &getFailures);

  app->Stop();
  app.reset();
  std::filesystem::remove_all(dataDir);

  double limit = perCore * cores;
  std::printf("cores used: %d, clients: %d, %.0f s per phase\n", cores, clients, seconds);
  std::printf("RSA-2048 private ops/s per core: openssl speed sign/s %.0f, in-process decrypt %.0f\n", rsaSpeed, rsaOwn);
  std::printf("RSA-2048 limit (sign/s x cores): %.0f/s\n", limit);
  std::printf("encrypted POSTs: %.0f/s (%.0f%% of the RSA limit), failures %ld\n", posts, 100.0 * posts / limit,
              postFailures);
  std::printf("signed GETs: %.0f/s, failures %ld\n", gets, getFailures);
  std::printf("signed GETs / encrypted POSTs: %.1f\n", gets / posts);
  return 0;
}
