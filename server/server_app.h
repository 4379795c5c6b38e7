#pragma once
// One running server: settings, key pair and store of a data folder, the HTTP front and the
// scheduled jobs. Used by "woodspin-server serve" and by tests in the same process.

#include "common/rsa_key.h"
#include "server/clock.h"
#include "server/economy/scheduler.h"
#include "server/http/http_server.h"
#include "server/settings.h"
#include "server/store/store.h"

#include <memory>
#include <string>

namespace server {

// The SQLite file of a data folder.
std::string StorePath(const std::string& dataDir);

// Opens the store of a data folder with the settings' options (the folder is made if missing):
// PostgreSQL when the settings name one, else the folder's SQLite file.
std::unique_ptr<store::Store> OpenDataStore(const std::string& dataDir, const Settings& settings);

class ServerApp {
 public:
  ServerApp(Settings settings, const std::string& dataDir, const Clock& clock);
  ~ServerApp();

  // Starts serving (and, unless `withJobs` is false, the clock-driven jobs); returns the bound
  // port. Tests that move the clock run the jobs themselves.
  int Start(const std::string& address, int port, bool withJobs = true);
  void Stop();

  const common::RsaKey& Key() const { return mKey; }
  const Settings& GetSettings() const { return mSettings; }
  store::Store& Store() { return *mStore; }
  // The HTTP front, to add routes to before Start.
  http::HttpServer& Http() { return mHttp; }

 private:
  Settings mSettings;
  common::RsaKey mKey;
  std::unique_ptr<store::Store> mStore;
  http::HttpServer mHttp;
  economy::Scheduler mScheduler;
};

}  // namespace server
