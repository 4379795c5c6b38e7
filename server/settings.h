#pragma once
// Server settings: one JSON file with the protocol secrets and the economy tables. Members
// missing from the file take the built-in values; the development file is compiled in.

#include "common/json_text.h"
#include "common/signing_key.h"

#include <map>
#include <optional>

#include <cstdint>
#include <string>
#include <vector>

namespace server {

struct WheelPrize {
  std::int64_t amount = 0;
  int weight = 1;
};

struct PieceSettings {
  std::string code;
  std::string name;
  std::string picture;
  std::int64_t fragmentPrice = 0;
  int maxFragmentNum = 1;
  int lotteryPeriodDays = 1;
};

struct CardSettings {
  std::int64_t id = 0;
  std::string area;
  std::string name;
  std::string currencyCode;
  std::string currency;
  std::int64_t price = 0;    // face value
  std::int64_t diamond = 0;  // cost in gems
};

struct Economy {
  std::int64_t signupGems = 500;

  std::vector<std::int64_t> checkinRewards{50, 100, 150, 200, 250, 300, 500};
  int checkinAdMultiplier = 2;

  std::vector<WheelPrize> wheelPrizes{{10, 35}, {20, 30}, {50, 20}, {100, 10}, {500, 5}};
  int wheelAdDrawsPerDay = 5;

  std::int64_t levelUpReward = 100;
  int levelUpAdMultiplier = 2;
  int levelUpMinRoundSeconds = 10;
  int levelUpMaxPendingRounds = 3;
  int levelUpDailyMax = 300;

  std::int64_t targetGemReward = 10;
  int targetGemCooldownSeconds = 20;  // what the app waits between gems
  int targetGemRnd = 3;
  int targetGemMinSecondsBetween = 5;  // what the server insists on between gem rewards
  int targetGemDailyMax = 500;

  std::int64_t videoReward = 200;
  int videoHourlyCap = 5;
  int adProofMaxAgeSeconds = 900;

  int weaponCount = 16;
  std::int64_t randomWeaponPrice = 2000;

  int slotDailyCap = 50;
  int slotOddsFragment = 30;
  int slotOddsGems = 30;
  int slotOddsNothing = 40;
  std::vector<std::int64_t> slotGemAmounts{10, 20, 50, 100};
  std::vector<PieceSettings> pieces;

  std::int64_t luckyPeriodSeconds = 86400;
  std::int64_t luckyClearingSeconds = 10;  // settlement: no bets between a draw time and the next opening
  int luckyNumberLimit = 48;  // numbers 1 .. limit + 1
  int luckyRewardMultiple = 49;
  std::int64_t luckyBetMin = 100;
  std::int64_t luckyBetMaxPerNumber = 1000000;

  std::int64_t inviterReward = 500;
  std::int64_t inviteeReward = 300;

  std::vector<std::string> areas;
  std::vector<CardSettings> cards;
};

// How long a connection may take over each part of a request, and how many may be open.
struct HttpLimits {
  int idleTimeoutMs = 15000;    // keep-alive wait for the next request's first byte
  int headerTimeoutMs = 10000;  // first byte to end of headers
  int bodyTimeoutMs = 10000;    // end of headers to end of body
  int writeTimeoutMs = 10000;   // the answer must be taken this fast
  int maxConnections = 50000;
};

// Abuse limits. A limit of 0 switches that limit off. Rates are counted per server instance in
// fixed one-minute windows; daily counts are kept in the store.
struct Limits {
  int jsonMaxDepth = 16;                // nesting of any JSON body (REQUEST.TOO.DEEP)
  int eventMaxBytes = 2000;             // "content" of one event (EVENT.TOO.LARGE)
  int eventsPerDayPerPlayer = 500;      // stored events of one account a day (EVENT.LIMIT.REACHED)
  int anonymousEventsPerDay = 10000;    // stored events before sign-in, all addresses together
  int eventsPerMinutePerPlayer = 30;    // (RATE.LIMITED, also the four below)
  int eventsPerMinutePerAddress = 60;
  int writesPerMinutePerPlayer = 120;   // POSTs other than events
  int writesPerMinutePerAddress = 600;
  int getsPerMinutePerAddress = 600;
  int invitationRewardsPerDay = 20;     // inviter rewards a day per inviter; later invitees still count
  std::vector<std::string> trustedProxies;  // peers whose X-Forwarded-For names the client
};

// A sign-in provider whose identity tokens the server takes: only its public key is here.
struct SignInProvider {
  std::string issuer;
  std::string audience;
  common::SigningKey key;
};

// Who is shown ads and who may redeem gems (the login answer's "allowShowAd" and
// "allowWithdraw"), by the country the device reports at sign-in.
struct Access {
  bool showAds = true;
  bool withdraw = true;
  std::vector<std::string> noAdsCountries;       // upper-case country codes
  std::vector<std::string> noWithdrawCountries;
};

// The app the main menu promotes: a link, the menu's icon and the window's picture (http(s)
// URLs; an empty link turns the promotion off).
struct Promotion {
  std::string app;
  std::string icon;
  std::string picture;
};

struct Settings {
  std::string listen = "127.0.0.1";
  int port = 8640;
  int httpThreads = 0;  // workers for sockets and operations; 0: one per core
  HttpLimits http;
  std::vector<std::string> getSalts;
  std::string configAesKey;
  std::optional<common::SigningKey> adNetworkKey;  // public half of the ad network's key
  std::map<int, SignInProvider> signIn;             // by login type: 1 Google, 2 Facebook, 3 Apple
  std::string defaultAccessToken;
  int maxClockSkewSeconds = 300;
  std::string storeSynchronous = "NORMAL";
  std::int64_t storeCacheMib = 64;  // SQLite page cache per connection
  std::string storePostgres;        // a libpq connection string; empty: the SQLite file of the data folder
  // /metrics on a listener of its own ("metrics": {"listen", "port"}); empty: on the main port.
  std::string metricsListen;
  int metricsPort = 9464;
  int stopTimeoutSeconds = 10;  // a graceful stop that takes longer ends the process (exit 1)
  std::string logFormat = "text";  // or "json": one JSON object per line
  common::Json globalConfig = common::Json::object();  // free-form members of the config blob
  Access access;
  Promotion promotion;
  Economy economy;
  Limits limits;
};

// Reads settings from JSON text; throws std::runtime_error naming the bad member.
Settings ParseSettings(std::string_view jsonText);

// Reads a settings file; throws std::runtime_error when it cannot be read or parsed.
Settings LoadSettingsFile(const std::string& path);

// The development settings (the repository's settings/server.dev.json, compiled in).
Settings DevelopmentSettings();

// The development settings file's text as compiled in.
std::string_view DevelopmentSettingsJson();

}  // namespace server
