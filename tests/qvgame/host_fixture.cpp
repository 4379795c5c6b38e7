/*
 * Sets up the surroundings for the host library's tests. Each test gets its own configuration
 * folder, a cleared environment and a captured log, while one providers service is shared by the
 * whole run. The library keeps its state between tests, so SetUp() and TearDown() both unregister
 * callbacks and pump once to drain what is still queued.
 */
#include "host_fixture.h"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

namespace qvtest {

std::vector<std::string> HostTest::logLines;

namespace {

void CaptureLog(int32_t level, const char* text) {
  HostTest::logLines.push_back(std::string(level == QV_LOG_ERROR ? "E " : "I ") + text);
}

// Unset before each test, so that values from the developer's shell cannot override the settings
// file.
const char* kOverrides[] = {"WOODSPIN_HOST_DEBUG",      "WOODSPIN_HOST_PROFILE_NAME",
                            "WOODSPIN_HOST_AD_OUTCOME", "WOODSPIN_HOST_OFFLINE",
                            "WOODSPIN_HOST_PROVIDERS_URL", "WOODSPIN_HOST_RATE_URL",
                            "WOODSPIN_HOST_STORE_URL",  "WOODSPIN_URL_OPENER"};

}  // namespace

const providers::ProvidersApp& HostTest::Providers() {
  // One real providers service for the whole run. No game server listens on port 9 (discard):
  // view notices fail, which the host does not see.
  static std::unique_ptr<providers::ProvidersApp> app = [] {
    providers::Settings settings = providers::DevelopmentSettings();
    settings.gameServer = "http://127.0.0.1:9/";
    auto started = std::make_unique<providers::ProvidersApp>(std::move(settings));
    providersPort = started->Start("127.0.0.1", 0);
    return started;
  }();
  return *app;
}

// Zero is a constant initialiser, set before any code runs, so it cannot overwrite the port stored
// by Providers().
int HostTest::providersPort = 0;

void PumpFor(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void HostTest::SetUp() {
  std::random_device rd;
  root = std::filesystem::temp_directory_path() /
         ("qvgame-test-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
  std::filesystem::create_directories(root / "config");
  configDir = root / "config" / "woodspin";
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  for (const char* name : kOverrides) unsetenv(name);
  // Must come before the next line, because the first call starts the service and sets the port
  // used there.
  Providers();
  setenv("WOODSPIN_HOST_PROVIDERS_URL", ("http://127.0.0.1:" + std::to_string(providersPort) + "/").c_str(), 1);
  logLines.clear();
  qv_setLogHandler(CaptureLog);
  qv_reloadSettings();
  // Leave nothing of an earlier test behind.
  qv_setAdPresenter(0);
  qv_networkStatusDidUpdateCallback(nullptr);
  qv_backButtonDidTapCallback(nullptr);
  qv_setExitHandler(nullptr);
  qv_pump();
  // Cleared again, so the lines logged by the reset itself do not count for the test.
  logLines.clear();
}

void HostTest::TearDown() {
  qv_networkStatusDidUpdateCallback(nullptr);
  qv_backButtonDidTapCallback(nullptr);
  qv_setAdPresenter(0);
  qv_pump();
  // Removed after the last pump, so its log lines are still captured.
  qv_setLogHandler(nullptr);
  std::error_code ignored;
  // The overload with an error code does not throw, so a failed clean-up cannot fail the test.
  std::filesystem::remove_all(root, ignored);
}

void HostTest::WriteSettings(const std::string& json) {
  std::filesystem::create_directories(configDir);
  // The temporary stream is flushed and closed at the end of this statement, so the reload reads
  // the complete file.
  std::ofstream(configDir / "host.json") << json;
  qv_reloadSettings();
}

bool HostTest::Logged(const std::string& part) const {
  for (const std::string& line : logLines) {
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}

}  // namespace qvtest
