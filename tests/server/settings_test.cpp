// Server settings: the development defaults agree with the app's build settings, and a
// settings file with a bad value is refused at start.

#include "common/json_text.h"
#include "server/settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

common::Json AppDevSettings() {
  std::ifstream in(std::string(WOODSPIN_SOURCE_DIR) + "/settings/app.dev.json");
  std::ostringstream text;
  text << in.rdbuf();
  return *common::ParseJson(text.str());
}

TEST(ServerSettings, DevelopmentDefaultsMatchTheAppBuildSettings) {
  common::Json app = AppDevSettings();
  server::Settings s = server::DevelopmentSettings();
  const std::string base = app["TEST_BASE"].get<std::string>();
  EXPECT_EQ(base, "http://" + s.listen + ":" + std::to_string(s.port) + "/");
  ASSERT_FALSE(s.getSalts.empty());
  EXPECT_EQ(s.getSalts[0], app["TEST_SALT"]);
  EXPECT_EQ(s.configAesKey, app["TEST_AES_KEY"]);
  EXPECT_EQ(s.configAesKey, app["PRODUCT_AES_KEY"]);
  EXPECT_EQ(s.defaultAccessToken, app["DEFAULT_ACCESS_TOKEN"]);
  EXPECT_EQ(s.adProofKey, "woodspin-dev-ad-proof-key");
  EXPECT_EQ(s.economy.luckyBetMin, 100);
  EXPECT_EQ(s.economy.randomWeaponPrice, 2000);
  EXPECT_LT(s.economy.luckyPeriodSeconds, 86400);  // short periods in development
}

TEST(ServerSettings, MissingMembersTakeTheBuiltInValues) {
  server::Settings s = server::ParseSettings(
      R"({"getSalts":["abcdef"],"configAesKey":"0123456789abcdef","adProofKey":"k"})");
  EXPECT_EQ(s.economy.luckyPeriodSeconds, 86400);  // daily outside development
  EXPECT_EQ(s.economy.checkinRewards.size(), 7u);
  EXPECT_EQ(s.port, 8640);
}

TEST(ServerSettings, RefusesBadValues) {
  const std::string ok = R"("getSalts":["abcdef"],"configAesKey":"0123456789abcdef","adProofKey":"k")";
  const char* bad[] = {
      R"({"getSalts":[],"configAesKey":"0123456789abcdef","adProofKey":"k"})",
      R"({"getSalts":["abcdef"],"configAesKey":"short","adProofKey":"k"})",
      R"({"getSalts":["abcdef"],"configAesKey":"0123456789abcdef","adProofKey":""})",
      "not json",
  };
  for (const char* text : bad) EXPECT_THROW(server::ParseSettings(text), std::runtime_error) << text;
  const std::string badEconomy[] = {
      R"("economy":{"checkin":{"rewards":[1,2,3]}})",
      R"("economy":{"luckyWheel":{"prizes":[{"amount":0,"weight":1}]}})",
      R"("economy":{"slotMachine":{"odds":{"fragment":0,"gems":0,"nothing":0}}})",
      R"("economy":{"luckyNumber":{"numberLimit":60}})",
      R"("economy":{"luckyNumber":{"periodSeconds":100,"clearingSeconds":60}})",
      R"("economy":{"shop":{"cards":[{"id":1,"diamond":0}]}})",
      R"("economy":{"signupGems":"lots"})",
      R"("store":{"synchronous":"OFF"})",
  };
  for (const std::string& part : badEconomy) {
    EXPECT_THROW(server::ParseSettings("{" + ok + "," + part + "}"), std::runtime_error) << part;
  }
}

}  // namespace
