#pragma once
// The providers service over HTTP on loopback:
//   POST /ads/view        {"userId","adUnit"} -> {"proof": {...}, "notified": bool}
//                         (the userId is the ad user id the host was given: the player's uid)
//   POST /signin/NAME     {"credential","name"} -> {"idToken", "subject"}   (google, facebook, apple)
//   GET  /keys            the public halves, for the game server's settings

#include "providers/ad_network.h"
#include "providers/settings.h"

#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace providers {

class ProvidersApp {
 public:
  explicit ProvidersApp(Settings settings);
  ~ProvidersApp();

  // Binds `address`:`port` (0 picks a free port) and serves on a thread of its own; returns
  // the bound port. Throws std::runtime_error when binding fails.
  int Start(const std::string& address, int port);
  void Stop();

  const Settings& GetSettings() const { return mSettings; }

 private:
  Settings mSettings;
  AdNetwork mAds;
  std::unique_ptr<httplib::Server> mServer;
  std::thread mThread;
};

}  // namespace providers
