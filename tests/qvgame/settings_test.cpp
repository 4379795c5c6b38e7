/*
 * Checks which value wins when host.json, the environment and the defaults disagree, and what the
 * library reports about the device. Each test sets up a file or variables and reads the result
 * through the public calls. WriteSettings makes the library read the file by itself; a changed
 * WOODSPIN_HOST_DEBUG is followed by qv_reloadSettings.
 */
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host_fixture.h"

namespace qvtest {
namespace {

using SettingsTest = HostTest;

TEST_F(SettingsTest, DefaultsWithoutAFile) {
  EXPECT_EQ(qv_isDebug(), QV_EXPECTED_DEBUG);
  EXPECT_EQ(std::string(qv_getSettingsPath()), (configDir / "host.json").string());
  EXPECT_EQ(qv_canShowAd(QV_AD_REWARD_VIDEO), 1);
  EXPECT_FALSE(std::filesystem::exists(configDir / "host.json")) << "defaults written out";
}

TEST_F(SettingsTest, FileThenEnvironmentOverride) {
  WriteSettings(R"({"debug": false})");
  EXPECT_EQ(qv_isDebug(), 0);
  setenv("WOODSPIN_HOST_DEBUG", "1", 1);
  qv_reloadSettings();
  EXPECT_EQ(qv_isDebug(), 1);
  // An unreadable override is dropped, not taken as true or false: the answer goes from 0 (file)
  // to 1 (override) and back to 0.
  setenv("WOODSPIN_HOST_DEBUG", "maybe", 1);
  qv_reloadSettings();
  EXPECT_EQ(qv_isDebug(), 0) << "a bad override kept the file's value";
  EXPECT_TRUE(Logged("WOODSPIN_HOST_DEBUG has a wrong value"));
}

TEST_F(SettingsTest, BadFileOrValueFallsBackToDefaults) {
  WriteSettings(R"({"debug": "sometimes", "offline": true})");
  EXPECT_EQ(qv_isDebug(), QV_EXPECTED_DEBUG);
  EXPECT_TRUE(Logged("\"debug\""));
  EXPECT_EQ(qv_canShowAd(QV_AD_REWARD_VIDEO), 0) << "the good value was dropped too";

  // The offline value of the file before must not linger either: qv_canShowAd goes from 0 back to
  // 1.
  WriteSettings("[1, 2");
  EXPECT_EQ(qv_isDebug(), QV_EXPECTED_DEBUG);
  EXPECT_EQ(qv_canShowAd(QV_AD_REWARD_VIDEO), 1);
  EXPECT_TRUE(Logged("not a JSON object"));
}

TEST_F(SettingsTest, FolderFallsBackToHomeConfig) {
  const char* home = getenv("HOME");
  const std::string savedHome = home ? home : "";
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", root.c_str(), 1);
  qv_reloadSettings();
  EXPECT_EQ(std::string(qv_getSettingsPath()), (root / ".config/woodspin/host.json").string());
  // The check above is an EXPECT, so even when it fails the test gets here and puts HOME back.
  savedHome.empty() ? unsetenv("HOME") : setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(SettingsTest, CountryFromTheLocale) {
  struct Case {
    const char* lcAll;
    const char* lang;
    const char* country;
  } cases[] = {
      {nullptr, "en_US.UTF-8", "US"}, {nullptr, "de_DE@euro", "DE"}, {nullptr, "pt_br", "BR"},
      {nullptr, "C.UTF-8", ""},       {nullptr, "POSIX", ""},         {nullptr, "en", ""},
      {nullptr, nullptr, ""},         {"fr_CA.UTF-8", "en_US.UTF-8", "CA"},
      {"", "ja_JP", "JP"},            {nullptr, "xx_123", ""},
  };
  // There is no reload between cases, so the answer has to follow the environment as it is at the
  // call. An empty LC_ALL counts as unset: "" with ja_JP gives JP, while fr_CA wins over en_US.
  for (const Case& c : cases) {
    c.lcAll ? setenv("LC_ALL", c.lcAll, 1) : unsetenv("LC_ALL");
    c.lang ? setenv("LANG", c.lang, 1) : unsetenv("LANG");
    EXPECT_STREQ(qv_getCountryCode(), c.country)
        << (c.lcAll ? c.lcAll : "-") << " / " << (c.lang ? c.lang : "-");
  }
}

TEST_F(SettingsTest, DeviceFacts) {
  EXPECT_STREQ(qv_getAppName(), "Woodspin");
  EXPECT_STREQ(qv_getVersion(), QV_EXPECTED_VERSION);
  EXPECT_STREQ(qv_getIMSI(), "");
  EXPECT_EQ(qv_isRoot(), geteuid() == 0 ? 1 : 0);

  const std::string udid = qv_getUDID();
  EXPECT_EQ(udid.size(), 32u);
  EXPECT_EQ(udid.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(std::string(qv_getUDID()), udid);
  std::ifstream in("/etc/machine-id");
  std::string machine;
  if (std::getline(in, machine) && !machine.empty()) {
    // Searched both ways, because the second check also catches an id built around the first half
    // of a 32-character machine id.
    EXPECT_EQ(machine.find(udid), std::string::npos) << "the raw machine id leaks";
    EXPECT_EQ(udid.find(machine.substr(0, 16)), std::string::npos);
  }
}

}  // namespace
}  // namespace qvtest
