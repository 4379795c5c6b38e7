// The single-instance figures, each a ratio measured in this one run. The server runs as its
// own process pinned to --server-cores cores; the load runs on the other cores.
//   server_load [--seconds S] [--rounds R] [--server-cores N] [--connections C] [--workers W]
//               [--only posts|gets|accounts]
// Both sides of a comparison get S seconds in all, in R alternating rounds on the same cores.
// --only runs one group of figures (to profile the server under one kind of load).
// - encrypted POSTs a second against `openssl speed -multi N rsa2048` signs a second on the
//   server's cores (every encrypted POST costs one RSA-2048 private-key operation);
// - signed GETs a second against a bare server on the same transport answering a fixed body;
// - p99 latency of each at half of its measured peak;
// - signed GETs a second with 1 M accounts against 1 k accounts (random players of each).

#include "bench/server/load_kit.h"
#include "server/settings.h"
#include "server/store/sqlite_store.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// What the server's own decryption path does on `cores`: one thread per core, each decrypting
// one wrapped key over and over (the RSA part of an encrypted POST, nothing else).
double DecryptionsPerSecond(const std::vector<int>& cores, double seconds) {
  auto key = common::RsaKey::Generate(2048);
  const std::string cipher = *key->EncryptPkcs1("0123456789abcdef");
  std::atomic<long> done{0};
  std::vector<std::thread> threads;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (int c : cores) {
    threads.emplace_back([&, c] {
      bench::PinTo({c});
      long n = 0;
      while (std::chrono::steady_clock::now() < end) {
        (void)key->DecryptPkcs1(cipher);
        ++n;
      }
      done += n;
    });
  }
  for (auto& t : threads) t.join();
  return done / seconds;
}

void AddAccounts(const std::string& storePath, std::int64_t total) {
  auto store = server::store::OpenSqliteStore(storePath);
  store->Transact([&](server::store::Transaction& tx) {
    tx.Exec(
        "WITH RECURSIVE n(x) AS (SELECT (SELECT COUNT(*) FROM users) + 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?) "
        "INSERT INTO users (identity, login_type, balance, created, last_login) "
        "SELECT 'device:bulk-' || x, 0, 0, 1, 1 FROM n",
        {total});
    tx.Exec("INSERT INTO user_devices (user_id, udid, first_seen) SELECT id, 'bulk-' || id, 1 FROM users "
            "WHERE identity LIKE 'device:bulk-%' ON CONFLICT DO NOTHING");
  });
}

std::vector<std::int64_t> Uids(std::int64_t count) {
  std::vector<std::int64_t> uids;
  for (std::int64_t i = 1; i <= count; ++i) uids.push_back(i);
  return uids;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 8;
  int rounds = 4;
  int serverCores = bench::MachineCores() / 2;
  int connections = 0;
  int workers = 0;  // the server's default: one per core
  std::string only;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--seconds") seconds = std::atof(argv[i + 1]);
    else if (a == "--rounds") rounds = std::max(1, std::atoi(argv[i + 1]));
    else if (a == "--server-cores") serverCores = std::atoi(argv[i + 1]);
    else if (a == "--connections") connections = std::atoi(argv[i + 1]);
    else if (a == "--workers") workers = std::atoi(argv[i + 1]);
    else if (a == "--only") only = argv[i + 1];
  }
  if (!only.empty() && only != "posts" && only != "gets" && only != "accounts") {
    std::fprintf(stderr, "--only takes posts, gets or accounts\n");
    return 2;
  }
  const bool measurePosts = only.empty() || only == "posts";
  const bool measureGets = only.empty() || only == "gets";
  const bool measureAccounts = only.empty() || only == "accounts";
  serverCores = std::max(1, std::min(serverCores, bench::MachineCores() - 1));
  if (connections <= 0) connections = 4 * serverCores;
  const std::vector<int> serverSet = bench::Cores(0, serverCores);
  const std::vector<int> loadSet = bench::Cores(serverCores, bench::MachineCores() - serverCores);
  bench::PinTo(loadSet);
  const double phase = seconds / rounds;  // each side of a comparison gets `seconds` in all

  const std::string folder = bench::TempFolder("load");
  const std::string salt = server::DevelopmentSettings().getSalts.front();
  auto start = [&](const std::string& name) {
    const std::string data = folder + "/" + name;
    if (!std::filesystem::exists(data + "/server_key.pem")) bench::WriteKeyPair(data);
    const std::string settings = bench::WriteSettings(folder, {{"httpThreads", workers}});
    return std::make_unique<bench::ServerChild>(
        std::vector<std::string>{bench::ServerBinary(), "serve", "--port", "0", "--data", data, "--settings", settings},
        serverSet, folder + "/" + name + ".log");
  };

  // Both sides of each comparison run on the same cores, in alternating rounds, so a change in
  // what else the machine is doing weighs on both alike.
  auto main = start("main");
  bench::ServerChild bareProcess(
      {std::string(WOODSPIN_BINARY_DIR) + "/bench/server/bare_server", "--workers", std::to_string(serverCores)}, serverSet,
      folder + "/bare.log");
  std::vector<bench::Player> players = bench::SignIn(main->Port(), connections, "load-");

  double rsa = 0, decrypts = 0, posts = 0, gets = 0, bare = 0;
  double postCpu = 0, postLoadCpu = 0, postSeconds = 0, postCount = 0, postCoresBusy = 0, postCoresIdle = 0;
  long failures = 0;
  for (int r = 0; r < rounds; ++r) {
    if (measurePosts) {
      rsa += bench::OpensslRsaSignsPerSecond(serverSet, std::max(1, static_cast<int>(phase + 0.5)));
      decrypts += DecryptionsPerSecond(serverSet, phase);
      bench::LoadResult p =
          bench::ClosedLoop(main->Port(), players, connections, phase, bench::EncryptedPost(), {main->Pid()}, {serverSet});
      posts += p.perSecond;
      postCpu += p.cpuSeconds.front();
      postLoadCpu += p.loadCpuSeconds;
      postSeconds += p.seconds;
      postCount += p.perSecond * p.seconds;
      postCoresBusy += p.coreTimes.front().busy;
      postCoresIdle += p.coreTimes.front().idle;
      failures += p.failures;
    }
    if (measureGets) {
      bench::LoadResult g = bench::ClosedLoop(main->Port(), players, connections, phase, bench::SignedGet(salt));
      bench::LoadResult b = bench::ClosedLoop(bareProcess.Port(), players, connections, phase, bench::SignedGet(salt));
      gets += g.perSecond;
      bare += b.perSecond;
      failures += g.failures + b.failures;
    }
  }
  rsa /= rounds;
  decrypts /= rounds;
  posts /= rounds;
  gets /= rounds;
  bare /= rounds;
  bench::LoadResult postsHalf, getsHalf;
  if (measurePosts) {
    postsHalf = bench::OpenLoop(main->Port(), players, connections, posts / 2, seconds / 2, bench::EncryptedPost());
  }
  if (measureGets) {
    getsHalf = bench::OpenLoop(main->Port(), players, connections, gets / 2, seconds / 2, bench::SignedGet(salt));
  }
  main.reset();

  double gets1k = 0, gets1m = 0;
  if (measureAccounts) {
    // Two stores, one with a thousand accounts and one with a million, each behind a server.
    std::filesystem::create_directories(folder + "/thousand");
    std::filesystem::create_directories(folder + "/million");
    AddAccounts(folder + "/thousand/woodspin.sqlite", 1000);
    AddAccounts(folder + "/million/woodspin.sqlite", 1000000);
    auto thousandServer = start("thousand");
    auto millionServer = start("million");
    const std::vector<std::int64_t> thousand = Uids(1000), million = Uids(1000000);
    // A pass first, so both are measured with what they hold in memory, not while loading it.
    bench::ClosedLoop(thousandServer->Port(), players, connections, phase, bench::SignedGet(salt, &thousand));
    bench::ClosedLoop(millionServer->Port(), players, connections, phase, bench::SignedGet(salt, &million));
    for (int r = 0; r < rounds; ++r) {
      gets1k += bench::ClosedLoop(thousandServer->Port(), players, connections, phase, bench::SignedGet(salt, &thousand)).perSecond;
      gets1m += bench::ClosedLoop(millionServer->Port(), players, connections, phase, bench::SignedGet(salt, &million)).perSecond;
    }
    thousandServer.reset();
    millionServer.reset();
  }
  bench::RemoveTree(folder);

  std::printf("server on %d core(s), load on %zu, %d connections, %d alternating rounds of %.1f s\n", serverCores,
              loadSet.size(), connections, rounds, phase);
  if (measurePosts) {
    std::printf("openssl speed -multi %d rsa2048: %.0f signs/s\n", serverCores, rsa);
    std::printf("RSA decryptions on the server's own path, one thread a core: %.0f/s = %.2f of openssl's signs\n",
                decrypts, decrypts / rsa);
    std::printf("encrypted POSTs: %.0f/s = %.2f of the RSA bound (%.2f of the decryptions)\n", posts, posts / rsa,
                posts / decrypts);
    // Whether the server's cores were kept busy, and what one POST costs of them.
    std::printf("while POSTing: the server used %.1f of its %d cores, other programs %.1f, %.1f idle; "
                "%.0f us of CPU a POST (openssl: %.0f us a sign); the load used %.1f of its %zu cores\n",
                postCpu / postSeconds, serverCores, (postCoresBusy - postCpu) / postSeconds, postCoresIdle / postSeconds,
                1e6 * postCpu / postCount, 1e6 * serverCores / rsa, postLoadCpu / postSeconds, loadSet.size());
    std::printf("p99 at half load: POSTs %.2f ms (p50 %.2f) at %.0f/s\n", bench::Percentile(postsHalf.latencyMs, 0.99),
                bench::Percentile(postsHalf.latencyMs, 0.5), postsHalf.perSecond);
  }
  if (measureGets) {
    std::printf("signed GETs: %.0f/s; bare server: %.0f/s; ratio %.2f\n", gets, bare, gets / bare);
    std::printf("p99 at half load: GETs %.2f ms (p50 %.2f) at %.0f/s\n", bench::Percentile(getsHalf.latencyMs, 0.99),
                bench::Percentile(getsHalf.latencyMs, 0.5), getsHalf.perSecond);
  }
  if (measureAccounts) {
    std::printf("signed GETs over 1 k accounts: %.0f/s, over 1 M: %.0f/s; ratio %.2f\n", gets1k / rounds,
                gets1m / rounds, gets1m / gets1k);
  }
  std::printf("failed requests: %ld\n", failures + postsHalf.failures + getsHalf.failures);
  return 0;
}
