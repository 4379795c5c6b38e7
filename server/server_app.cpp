#include "server/server_app.h"

#include "server/key_pair.h"
#include "server/log.h"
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

ServerApp::ServerApp(Settings settings, const std::string& dataDir, const Clock& clock, StoreOpening opening)
    : mSettings(std::move(settings)),
      mDataDir(dataDir),
      mKey(LoadOrCreateKeyPair(dataDir)),
      mHttp(mSettings, mMonitor.Gate(), mKey, clock, mMonitor),
      mMetricsListener(mMonitor),
      mScheduler(mMonitor.Gate(), mSettings, clock),
      mOpening(opening) {
  if (opening == StoreOpening::Now) mMonitor.Gate().Open(OpenDataStore(dataDir, mSettings));
}

ServerApp::~ServerApp() { Stop(); }

int ServerApp::Start(const std::string& address, int port, bool withJobs) {
  if (!mSettings.metricsListen.empty()) {
    mMetricsPort = mMetricsListener.Start(mSettings.metricsListen, mSettings.metricsPort);
  }
  int bound = mHttp.Start(address, port);
  if (mOpening == StoreOpening::Now) {
    if (withJobs) mScheduler.Start();
  } else {
    mOpener = std::thread([this, withJobs] { OpenStoreUntilDone(withJobs); });
  }
  return bound;
}

void ServerApp::OpenStoreUntilDone(bool withJobs) {
  for (;;) {
    try {
      mMonitor.Gate().Open(OpenDataStore(mDataDir, mSettings));
      LogLine("store open");
      break;
    } catch (const std::exception& e) {
      LogLine(std::string("store not ready, trying again: ") + e.what());
    }
    std::unique_lock<std::mutex> lock(mMutex);
    if (mWake.wait_for(lock, std::chrono::seconds(1), [this] { return mStopping; })) return;
  }
  std::lock_guard<std::mutex> lock(mMutex);
  if (withJobs && !mStopping) mScheduler.Start();
}

void ServerApp::Stop() {
  mMonitor.SetStopping();
  mHttp.Stop();
  mMetricsListener.Stop();
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mStopping = true;
  }
  mWake.notify_all();
  if (mOpener.joinable()) mOpener.join();
  mScheduler.Stop();
  mMonitor.Gate().Close();
}

}  // namespace server
