#include "server/server_app.h"

#include "server/key_pair.h"
#include "server/store/postgres_store.h"
#include "server/store/sqlite_store.h"

namespace server {

std::string StorePath(const std::string& dataDir) { return dataDir + "/woodspin.sqlite"; }

std::unique_ptr<store::Store> OpenDataStore(const std::string& dataDir, const Settings& settings) {
  EnsurePrivateDirectory(dataDir);
  if (!settings.storePostgres.empty()) {
    store::PostgresOptions options;
    options.conninfo = settings.storePostgres;
    return store::OpenPostgresStore(options);
  }
  store::SqliteOptions options;
  options.synchronous = settings.storeSynchronous;
  options.cacheKib = settings.storeCacheMib * 1024;
  return store::OpenSqliteStore(StorePath(dataDir), options);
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
