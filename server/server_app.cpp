#include "server/server_app.h"

#include "server/key_pair.h"
#include "server/store/postgres_store.h"
#include "server/store/sqlite_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace server {
namespace {

// The store holds accounts, orders with e-mail addresses and the ledger: owner-only, like its
// folder. SQLite gives its -wal and -shm files the mode of the database file.
void MakeOwnerOnly(const std::string& path, bool create) {
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
  if (fd < 0) return;
  ::fchmod(fd, 0600);
  ::close(fd);
}

}  // namespace

std::string StorePath(const std::string& dataDir) { return dataDir + "/woodspin.sqlite"; }

std::unique_ptr<store::Store> OpenDataStore(const std::string& dataDir, const Settings& settings) {
  EnsurePrivateDirectory(dataDir);
  if (!settings.storePostgres.empty()) {
    store::PostgresOptions options;
    options.conninfo = settings.storePostgres;
    return store::OpenPostgresStore(options);
  }
  const std::string path = StorePath(dataDir);
  MakeOwnerOnly(path, true);
  store::SqliteOptions options;
  options.synchronous = settings.storeSynchronous;
  options.cacheKib = settings.storeCacheMib * 1024;
  std::unique_ptr<store::Store> opened = store::OpenSqliteStore(path, options);
  for (const char* suffix : {"-wal", "-shm"}) MakeOwnerOnly(path + suffix, false);
  return opened;
}

ServerApp::ServerApp(Settings settings, const std::string& dataDir, const Clock& clock)
    : mSettings(std::move(settings)),
      mKey(LoadOrCreateKeyPair(dataDir)),
      mStore(OpenDataStore(dataDir, mSettings)),
      mHttp(mSettings, *mStore, mKey, clock),
      mScheduler(*mStore, mSettings, clock) {}

ServerApp::~ServerApp() { Stop(); }

int ServerApp::Start(const std::string& address, int port, bool withJobs) {
  int bound = mHttp.Start(address, port);
  if (withJobs) mScheduler.Start();
  return bound;
}

void ServerApp::Stop() {
  mHttp.Stop();
  mScheduler.Stop();
}

}  // namespace server
