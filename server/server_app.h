#pragma once
// One running server: settings, key pair and store of a data folder, the HTTP front, the
// monitor (health, metrics) and the scheduled jobs. Used by "woodspin-server serve" and by
// tests in the same process.

#include "common/rsa_key.h"
#include "server/clock.h"
#include "server/economy/scheduler.h"
#include "server/http/http_server.h"
#include "server/monitor/monitor.h"
#include "server/http/monitor_listener.h"
#include "server/settings.h"
#include "server/store/store.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace server {

// The SQLite file of a data folder.
std::string StorePath(const std::string& dataDir);

// Opens the store of a data folder with the settings' options (the folder is made if missing):
// PostgreSQL when the settings name one, else the folder's SQLite file.
std::unique_ptr<store::Store> OpenDataStore(const std::string& dataDir, const Settings& settings);

class ServerApp {
 public:
  // Now: the store is opened (and migrated) here, and a failure throws. Later: Start opens it
  // on a thread of its own after the port is bound, trying again every second while it fails,
  // and /readyz answers 503 until it is open.
  enum class StoreOpening { Now, Later };

  ServerApp(Settings settings, const std::string& dataDir, const Clock& clock,
            StoreOpening opening = StoreOpening::Now);
  ~ServerApp();

  // Starts serving (and, unless `withJobs` is false, the clock-driven jobs once the store is
  // open); returns the bound port. Tests that move the clock run the jobs themselves.
  int Start(const std::string& address, int port, bool withJobs = true);

  // The port of the metrics listener; 0 when /metrics is served on the main port.
  int MetricsPort() const { return mMetricsPort; }

  // Stops gracefully: /readyz says so, no new connections, requests in flight are answered,
  // the jobs end and the store is closed.
  void Stop();

  const common::RsaKey& Key() const { return mKey; }
  const Settings& GetSettings() const { return mSettings; }
  store::Store& Store() { return mMonitor.Gate(); }
  monitor::Monitor& Monitor() { return mMonitor; }
  // The HTTP front, to add routes to before Start.
  http::HttpServer& Http() { return mHttp; }

 private:
  void OpenStoreUntilDone(bool withJobs);

  Settings mSettings;
  std::string mDataDir;
  common::RsaKey mKey;
  monitor::Monitor mMonitor;
  http::HttpServer mHttp;
  http::MonitorListener mMetricsListener;
  economy::Scheduler mScheduler;
  StoreOpening mOpening;
  int mMetricsPort = 0;
  std::mutex mMutex;
  std::condition_variable mWake;
  bool mStopping = false;
  std::thread mOpener;
};

}  // namespace server
