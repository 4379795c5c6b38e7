// Every host test runs against its own config folder and captures the library's log.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "providers/providers_app.h"
#include "qvgame/qvgame.h"

namespace qvtest {

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes host.json in the config folder and makes the library read it.
  void WriteSettings(const std::string& json);
  // Pumps until done() or about timeoutSeconds have passed.
  template <class F>
  bool PumpUntil(F done, double timeoutSeconds = 5.0);

  bool Logged(const std::string& part) const;

  // The providers service the host reaches in every test (WOODSPIN_HOST_PROVIDERS_URL).
  static const providers::ProvidersApp& Providers();
  static int providersPort;

 public:
  static std::vector<std::string> logLines;

 protected:

  std::filesystem::path root;       // temporary folder of this test
  std::filesystem::path configDir;  // root/config/woodspin
};

void PumpFor(double seconds);

template <class F>
bool HostTest::PumpUntil(F done, double timeoutSeconds) {
  for (int i = 0; i < static_cast<int>(timeoutSeconds * 100); ++i) {
    qv_pump();
    if (done()) return true;
    PumpFor(0.01);
  }
  qv_pump();
  return done();
}

}  // namespace qvtest
