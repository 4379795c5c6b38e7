#pragma once
// The host gets ad proofs and identity tokens from the providers service; app tests that watch
// videos or sign in through the real host library get one real service for the whole run, on a
// free loopback port (no game server listens for its notices; the tests do not need them).
#include <stdlib.h>

#include <memory>
#include <string>

#include "providers/providers_app.h"

namespace apptest {

inline void UseTestProviders() {
  static std::unique_ptr<providers::ProvidersApp> app;
  static int port = 0;
  if (!app) {
    providers::Settings settings = providers::DevelopmentSettings();
    settings.gameServer = "http://127.0.0.1:9/";
    app = std::make_unique<providers::ProvidersApp>(std::move(settings));
    port = app->Start("127.0.0.1", 0);
  }
  setenv("WOODSPIN_HOST_PROVIDERS_URL", ("http://127.0.0.1:" + std::to_string(port) + "/").c_str(), 1);
}

}  // namespace apptest
