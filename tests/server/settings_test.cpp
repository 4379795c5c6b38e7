// Server settings: the development defaults agree with the app's build settings, and a
// settings file with a bad value is refused at start.

#include "common/json_text.h"
#include "providers/settings.h"
#include "server/settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace {

// Reads the app's development settings from the source tree, found through the WOODSPIN_SOURCE_DIR
// macro and not the working directory.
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
  // Host and port are joined in the app's form, with the scheme in front and the closing slash,
  // since the app stores one whole address.
  EXPECT_EQ(base, "http://" + s.listen + ":" + std::to_string(s.port) + "/");
  // An assertion that ends the test, because the next line indexes the first salt. Only that first
  // one has to be the app's.
  ASSERT_FALSE(s.getSalts.empty());
  EXPECT_EQ(s.getSalts[0], app["TEST_SALT"]);
  EXPECT_EQ(s.configAesKey, app["TEST_AES_KEY"]);
  EXPECT_EQ(s.configAesKey, app["PRODUCT_AES_KEY"]);
  EXPECT_EQ(s.defaultAccessToken, app["DEFAULT_ACCESS_TOKEN"]);
  // The server holds the providers' public keys only, and they are the providers' own.
  providers::Settings p = providers::DevelopmentSettings();
  ASSERT_TRUE(s.adNetworkKey);
  // With the public half alone the server can check a view's proof but cannot make one.
  EXPECT_FALSE(s.adNetworkKey->HasPrivate());
  EXPECT_EQ(s.adNetworkKey->PublicPem(), p.adNetworkKey->PublicPem());
  ASSERT_EQ(s.signIn.size(), 3u);
  // The server finds a provider by its login type number, the providers service by name; this map
  // pairs the two, so 2 is compared with "facebook".
  for (const auto& [type, name] : std::map<int, std::string>{{1, "google"}, {2, "facebook"}, {3, "apple"}}) {
    EXPECT_EQ(s.signIn.at(type).key.PublicPem(), p.signIn.at(name).key.PublicPem()) << name;
    EXPECT_EQ(s.signIn.at(type).audience, p.signIn.at(name).audience) << name;
    EXPECT_EQ(s.signIn.at(type).issuer, p.signIn.at(name).issuer) << name;
  }
  EXPECT_EQ(s.economy.luckyBetMin, 100);
  EXPECT_EQ(s.economy.randomWeaponPrice, 2000);
  EXPECT_LT(s.economy.luckyPeriodSeconds, 86400);  // short periods in development
}

TEST(ServerSettings, MissingMembersTakeTheBuiltInValues) {
  // Gives just salts, the AES key and the ad network's public key; what is checked below must
  // therefore come from built-in values.
  server::Settings s = server::ParseSettings(
      R"({"getSalts":["abcdef"],"configAesKey":"0123456789abcdef","providers":{"adNetwork":{"publicKey":"-----BEGIN PUBLIC KEY-----\nMCowBQYDK2VwAyEA39OCBjYpz70qMEGO83hhPHKWQ5mnNVcgD7lqURyEv2I=\n-----END PUBLIC KEY-----\n"}}})");
  EXPECT_EQ(s.economy.luckyPeriodSeconds, 86400);  // daily outside development
  EXPECT_EQ(s.economy.checkinRewards.size(), 7u);
  EXPECT_EQ(s.port, 8640);
}

TEST(ServerSettings, RefusesBadValues) {
  // The same three members without outer braces, so that the loop below can append one bad part.
  // The test above shows they parse by themselves.
  const std::string ok = R"("getSalts":["abcdef"],"configAesKey":"0123456789abcdef","providers":{"adNetwork":{"publicKey":"-----BEGIN PUBLIC KEY-----\nMCowBQYDK2VwAyEA39OCBjYpz70qMEGO83hhPHKWQ5mnNVcgD7lqURyEv2I=\n-----END PUBLIC KEY-----\n"}})";
  // In turn: an empty salt list, a 5-character key where the good one has 16, no providers, a
  // public key that is not PEM, and text that is not JSON.
  const char* bad[] = {
      R"({"getSalts":[],"configAesKey":"0123456789abcdef","providers":{"adNetwork":{"publicKey":"-----BEGIN PUBLIC KEY-----\nMCowBQYDK2VwAyEA39OCBjYpz70qMEGO83hhPHKWQ5mnNVcgD7lqURyEv2I=\n-----END PUBLIC KEY-----\n"}}})",
      R"({"getSalts":["abcdef"],"configAesKey":"short","providers":{"adNetwork":{"publicKey":"-----BEGIN PUBLIC KEY-----\nMCowBQYDK2VwAyEA39OCBjYpz70qMEGO83hhPHKWQ5mnNVcgD7lqURyEv2I=\n-----END PUBLIC KEY-----\n"}}})",
      R"({"getSalts":["abcdef"],"configAesKey":"0123456789abcdef"})",
      R"({"getSalts":["abcdef"],"configAesKey":"0123456789abcdef","providers":{"adNetwork":{"publicKey":"x"}}})",
      "not json",
  };
  for (const char* text : bad) EXPECT_THROW(server::ParseSettings(text), std::runtime_error) << text;
  // Many entries sit just outside a rule: three check-in rewards where seven are needed, odds that
  // add up to 0, a limit of -1 where WriteBurstSettings may write 0, and country codes in lower
  // case or with three letters.
  const std::string badEconomy[] = {
      R"("economy":{"checkin":{"rewards":[1,2,3]}})",
      R"("economy":{"luckyWheel":{"prizes":[{"amount":0,"weight":1}]}})",
      R"("economy":{"slotMachine":{"odds":{"fragment":0,"gems":0,"nothing":0}}})",
      R"("economy":{"luckyNumber":{"numberLimit":60}})",
      R"("economy":{"luckyNumber":{"periodSeconds":100,"clearingSeconds":60}})",
      R"("economy":{"shop":{"cards":[{"id":1,"diamond":0}]}})",
      R"("economy":{"signupGems":"lots"})",
      R"("store":{"synchronous":"OFF"})",
      R"("limits":{"jsonMaxDepth":2})",
      R"("limits":{"getsPerMinutePerAddress":-1})",
      R"("promotion":{"app":"javascript:void"})",
      R"("promotion":{"icon":"file:///etc/passwd"})",
      R"("promotion":{"picture":"http://example.com/a b.png"})",
      R"("access":{"noAdsCountries":["us"]})",
      R"("access":{"noWithdrawCountries":["USA"]})",
      R"("access":{"showAds":"no"})",
  };
  for (const std::string& part : badEconomy) {
    // Since the rest of the object is good, a throw here is down to the one part, which is printed
    // when the check fails.
    EXPECT_THROW(server::ParseSettings("{" + ok + "," + part + "}"), std::runtime_error) << part;
  }
}

// What `parse` throws, or "" when it does not.
template <class Parse>
std::string ErrorOf(Parse parse) {
  // Catches runtime_error and what derives from it; another exception type goes through and fails
  // the test. No throw gives "", which then differs from the expected message.
  try {
    parse();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

// An operator reads which member is wrong, and in which program's settings.
TEST(ServerSettings, ErrorsNameTheMemberAndTheProgram) {
  struct Case {
    // A plain function pointer, which a lambda converts to only when it captures nothing; the two
    // parsers below must stay free of captures.
    std::string (*parse)(const std::string&);
    std::string text;
    std::string message;
  };
  // The variable named server does not hide the namespace: before :: only namespaces and types are
  // looked up.
  auto server = [](const std::string& t) { return ErrorOf([&] { server::ParseSettings(t); }); };
  auto providers = [](const std::string& t) { return ErrorOf([&] { providers::ParseSettings(t); }); };
  // Messages are compared whole, so rewording one means changing it here too. A member of the
  // wrong type at the top level is shown with a leading dot, as its parent path is empty; 70000 is
  // above 65535, the highest port.
  const Case cases[] = {
      {server, "[]", "settings: not a JSON object"},
      {server, R"({"port":"80"})", "settings: .port has the wrong type"},
      {server, R"({"economy":{"checkin":{"rewards":[1,2,3]}}})", "settings: economy.checkin.rewards must hold seven amounts"},
      {server, R"({"store":7})", "settings: .store is not an object"},
      {providers, "nonsense", "providers settings: not a JSON object"},
      {providers, R"({"port":70000})", "providers settings: port is out of range"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.parse(c.text), c.message) << c.text;
  // A settings file that cannot be read is an error naming its path, not a silent return to the
  // built-in values.
  EXPECT_EQ(ErrorOf([] { server::LoadSettingsFile("/nonexistent/woodspin.json"); }),
            "settings: cannot read /nonexistent/woodspin.json");
}

}  // namespace
