// The single-instance figures, each a ratio measured in this one run. The server runs as its
// own process pinned to --server-cores cores; the load runs on the other cores.
//   server_load [--seconds S] [--server-cores N] [--connections C]
// - encrypted POSTs a second against `openssl speed -multi N rsa2048` signs a second on the
//   server's cores (every encrypted POST costs one RSA-2048 private-key operation);
// - signed GETs a second against a bare server on the same transport answering a fixed body;
// - p99 latency of each at half of its measured peak;
// - signed GETs a second with 1 M accounts against 1 k accounts (random players of each).

#include "bench/server/load_kit.h"
#include "server/settings.h"
#include "server/store/sqlite_store.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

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
  double seconds = 5;
  int serverCores = bench::MachineCores() / 2;
  int connections = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--seconds") seconds = std::atof(argv[i + 1]);
    else if (a == "--server-cores") serverCores = std::atoi(argv[i + 1]);
    else if (a == "--connections") connections = std::atoi(argv[i + 1]);
  }
  serverCores = std::max(1, std::min(serverCores, bench::MachineCores() - 1));
  if (connections <= 0) connections = 4 * serverCores;
  const std::vector<int> serverSet = bench::Cores(0, serverCores);
  const std::vector<int> loadSet = bench::Cores(serverCores, bench::MachineCores() - serverCores);
  bench::PinTo(loadSet);

  const std::string folder = bench::TempFolder("load");
  const std::string data = folder + "/data";
  bench::WriteKeyPair(data);
  const std::string settings = bench::WriteSettings(folder, {{"httpThreads", serverCores}});
  const std::string salt = server::DevelopmentSettings().getSalts.front();
  auto start = [&] {
    return std::make_unique<bench::ServerChild>(
        std::vector<std::string>{bench::ServerBinary(), "serve", "--port", "0", "--data", data, "--settings", settings},
        serverSet, folder + "/server.log");
  };

  auto serverProcess = start();
  std::vector<bench::Player> players = bench::SignIn(serverProcess->Port(), connections, "load-");

  const double rsa = bench::OpensslRsaSignsPerSecond(serverSet, 3);
  bench::LoadResult posts = bench::ClosedLoop(serverProcess->Port(), players, connections, seconds, bench::EncryptedPost());
  bench::LoadResult gets = bench::ClosedLoop(serverProcess->Port(), players, connections, seconds, bench::SignedGet(salt));
  bench::LoadResult postsHalf =
      bench::OpenLoop(serverProcess->Port(), players, connections, posts.perSecond / 2, seconds, bench::EncryptedPost());
  bench::LoadResult getsHalf =
      bench::OpenLoop(serverProcess->Port(), players, connections, gets.perSecond / 2, seconds, bench::SignedGet(salt));
  serverProcess.reset();

  double bare = 0;
  {
    bench::ServerChild bareProcess({std::string(WOODSPIN_BINARY_DIR) + "/bench/server/bare_server", "--workers",
                                    std::to_string(serverCores)},
                                   serverSet, folder + "/bare.log");
    bare = bench::ClosedLoop(bareProcess.Port(), players, connections, seconds, bench::SignedGet(salt)).perSecond;
  }

  AddAccounts(data + "/woodspin.sqlite", 1000);
  serverProcess = start();
  const std::vector<std::int64_t> thousand = Uids(1000);
  // A pass first, so both sides are measured with what they hold in memory, not while loading it.
  bench::ClosedLoop(serverProcess->Port(), players, connections, seconds / 2, bench::SignedGet(salt, &thousand));
  double gets1k = bench::ClosedLoop(serverProcess->Port(), players, connections, seconds, bench::SignedGet(salt, &thousand))
                      .perSecond;
  serverProcess.reset();
  AddAccounts(data + "/woodspin.sqlite", 1000000);
  serverProcess = start();
  const std::vector<std::int64_t> million = Uids(1000000);
  bench::ClosedLoop(serverProcess->Port(), players, connections, seconds / 2, bench::SignedGet(salt, &million));
  double gets1m = bench::ClosedLoop(serverProcess->Port(), players, connections, seconds, bench::SignedGet(salt, &million))
                      .perSecond;
  serverProcess.reset();
  bench::RemoveTree(folder);

  std::printf("server on %d core(s), load on %zu, %d connections, %.0f s a phase\n", serverCores, loadSet.size(),
              connections, seconds);
  std::printf("openssl speed -multi %d rsa2048: %.0f signs/s\n", serverCores, rsa);
  std::printf("encrypted POSTs: %.0f/s = %.2f of the RSA bound (failures %ld)\n", posts.perSecond, posts.perSecond / rsa,
              posts.failures);
  std::printf("signed GETs: %.0f/s; bare server: %.0f/s; ratio %.2f (failures %ld)\n", gets.perSecond, bare,
              gets.perSecond / bare, gets.failures);
  std::printf("p99 at half load: POSTs %.2f ms (p50 %.2f) at %.0f/s, GETs %.2f ms (p50 %.2f) at %.0f/s\n",
              bench::Percentile(postsHalf.latencyMs, 0.99), bench::Percentile(postsHalf.latencyMs, 0.5),
              postsHalf.perSecond, bench::Percentile(getsHalf.latencyMs, 0.99), bench::Percentile(getsHalf.latencyMs, 0.5),
              getsHalf.perSecond);
  std::printf("signed GETs over 1 k accounts: %.0f/s, over 1 M: %.0f/s; ratio %.2f\n", gets1k, gets1m, gets1m / gets1k);
  return 0;
}
