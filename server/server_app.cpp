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
// folder. An existing file is changed by name, never opened here: closing a descriptor of a file
// this process has open in SQLite would drop SQLite's locks on it, and the next process to open
// the store (an admin command, a backup) would then take itself for the only one and reset the
// shared memory under the running server.
void MakeOwnerOnly(const std::string& path, bool create) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (S_ISREG(st.st_mode) && (st.st_mode & 0777) != 0600) ::chmod(path.c_str(), 0600);
    return;
  }
  if (!create) return;
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_CREAT | O_EXCL, 0600);
  if (fd >= 0) ::close(fd);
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
  // Before SQLite opens them: it gives the -wal and -shm files it makes the mode of the store;
  // ones left by an older server are made owner-only here.
  MakeOwnerOnly(path, true);
  for (const char* suffix : {"-wal", "-shm"}) MakeOwnerOnly(path + suffix, false);
  store::SqliteOptions options;
  options.synchronous = settings.storeSynchronous;
  options.cacheKib = settings.storeCacheMib * 1024;
  return store::OpenSqliteStore(path, options);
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
