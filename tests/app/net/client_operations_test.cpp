// How each operation reads its answer: members present, absent, null or of the wrong shape,
// and what it sends.
#include "app/frame/currency_behaviour.h"
#include "app/host/bridge.h"
#include "tests/app/net/client_fixture.h"

namespace {

using app::Client;
using app::GlobalConfig;
using app::Json;
using app::User;
using app::UserConfig;
using apptest::ClientTest;

// Drives one client operation at a time against the fixture's peer. Most tests preset the shared
// user and config state to values no answer would produce, run the operation through Run, then
// check both the callback's arguments and that state.
class OperationsTest : public ClientTest {
 protected:
  // Answers `path` with `body` (status 200), runs `start` and waits for its callback.
  void Run(const std::string& path, const std::string& body, const std::function<void(std::function<void()>)>& start,
           int status = 200) {
    // The answer has to be in the table before the request leaves. Otherwise the peer would fall
    // back to its default of 200 with "{}".
    Answer(path, status, body);
    bool done = false;
    // start gets a closure that ends the wait. The test's own callback stores its results first
    // and calls the closure last, so they are complete when Run returns.
    start([&] { done = true; });
    ASSERT_TRUE(Until([&] { return done; })) << path;
  }
};

// Each case pins how a member is converted. In the first, allowShowAd 0 and allowLogin -1 set
// limitAd and limitLogin, while allowWithdraw 1 leaves limitShop off. Numbers may come as strings,
// and "12.9" is cut to 12. An answer that is an array still counts as a successful login and
// changes nothing.
TEST_F(OperationsTest, LoginSendsItsFieldsAndReadsEachMemberOnlyIfPresent) {
  struct Case {
    std::string answer;
    int uid;
    std::optional<std::string> key;
    bool inviter, limitAd, limitShop, limitLogin;
    int currency, maxLevel;
  } cases[] = {
      {R"({"uid":42,"pubKey":"K","isWriteCode":1,"firstLogin":1,"diamond":300,"maxLevel":7,)"
       R"("allowShowAd":0,"allowWithdraw":1,"allowLogin":-1})",
       42, "K", true, true, false, true, 300, 7},
      {R"({})", 5, "old", false, false, false, false, 9, 1},
      {R"({"uid":null,"pubKey":null,"diamond":null})", 5, "old", false, false, false, false, 9, 1},
      {R"({"uid":"77","diamond":"12.9","allowShowAd":"1"})", 77, "old", false, false, false, false, 12, 1},
      {R"([1,2])", 5, "old", false, false, false, false, 9, 1},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // The user and player are process-wide, so the previous case's values would leak into this
    // one. The presets 5, "old" and 9 differ from zero and empty, which shows that an absent or
    // null member is left alone and not cleared.
    User::only() = User::FromStore();
    app::Player::only().maxLevel = 1;
    User::only().uid = 5;
    User::only().publicKey = "old";
    User::only().currency = 9;
    bool ok = false;
    // done is a parameter of the outer lambda, which can return before the answer arrives, so the
    // inner callback copies it. The locals it takes by reference outlive the wait inside Run. The
    // other tests follow the same pattern.
    Run("login", c.answer, [&](auto done) {
      client().Login([&, done](bool success, std::optional<std::string> error) {
        ok = success;
        EXPECT_FALSE(error);
        done();
      });
    });
    EXPECT_TRUE(ok);
    auto& u = User::only();
    EXPECT_EQ(u.uid, c.uid);
    EXPECT_EQ(u.publicKey, c.key);
    EXPECT_EQ(u.inviter, c.inviter);
    EXPECT_EQ(u.limitAd, c.limitAd);
    EXPECT_EQ(u.limitShop, c.limitShop);
    EXPECT_EQ(u.limitLogin, c.limitLogin);
    EXPECT_EQ(u.currency, c.currency);
    EXPECT_EQ(app::Player::only().maxLevel, c.maxLevel);
  }
  // Every case above sent a login, so the last request is examined. The key list is compared as a
  // vector, which pins the order of the members as well as their names.
  Json body = *common::ParseJson(SeenAt("login").back().body);
  std::vector<std::string> keys;
  for (auto& [k, v] : body.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"accesstoken", "loginType", "root", "vpn", "imsi", "countrycode",
                                            "commonParm"}));
  // Without an id token the build's default token goes out.
  EXPECT_EQ(body["accesstoken"], Client::DEFAULT_ACCESS_TOKEN());
  // Both sides of the comparison above rest on the same function, so the fixed length catches a
  // default token that was cut or altered in size.
  EXPECT_EQ(body["accesstoken"].get<std::string>().size(), 241u);
  EXPECT_EQ(body["loginType"], -1);
  EXPECT_EQ(body["imsi"], app::Bridge::GetIMSI());

  // A refused login hands over the transport's error text.
  std::optional<std::string> error;
  // The body is valid JSON, so it is the 503 status alone that makes this login fail.
  Run("login", "{}", [&](auto done) {
    client().Login([&, done](bool success, std::optional<std::string> e) {
      EXPECT_FALSE(success);
      error = e;
      done();
    });
  }, 503);
  EXPECT_EQ(error, "HTTP/1.1 503");
}

// Builds a config answer the way the client expects it: the members are sealed into one blob under
// systemConfig. Passing another key gives a well-formed blob that the client cannot open.
std::string ConfigAnswer(const Json& config, const std::string& key = Client::TEST_AES_KEY()) {
  Json inner = config;
  Json answer = Json::object();
  answer["systemConfig"] = *common::SealConfigBlob(inner, key);
  return common::CompactJson(answer);
}

TEST_F(OperationsTest, GlobalConfigOpensTheBlobAndAppliesMembers) {
  // Cleared first, so that the true expected below must come from the config answer.
  User::only().limitAd = false;
  // reviewVersion equal to the running version is what switches both limits on. The other members
  // mix real numbers with numeric strings: " 30 " is read as 30 despite the blanks, "-5" keeps its
  // sign, and "1" turns shareShortLink on.
  Json config = {{"reviewVersion", app::Bridge::Version()}, {"updateVersion", "2.0"}, {"updateUrl", "u"},
                 {"shareText", "t"}, {"shareLink", "l"}, {"shareShortLink", "1"}, {"inviteReward", " 30 "},
                 {"codeReward", 40}, {"lotteryMax", "6"}, {"promoApp", "pa"}, {"promoIcon", "pi"},
                 {"promoPicture", "pp"}, {"betMinCurrency", "-5"}, {"targetGemCooldown", "25"},
                 {"targetGemRND", "4"}};
  bool ok = false;
  Run("v2/config", ConfigAnswer(config), [&](auto done) {
    client().FetchGlobalConfig([&, done](bool s) {
      ok = s;
      done();
    });
  });
  EXPECT_TRUE(ok);
  // No member names these limits directly; both follow from the matching reviewVersion.
  EXPECT_TRUE(User::only().limitAd);
  EXPECT_TRUE(User::only().limitShop);
  EXPECT_EQ(GlobalConfig::updateVersion, "2.0");
  EXPECT_EQ(GlobalConfig::shareLink, "l");
  EXPECT_TRUE(GlobalConfig::shareShortLink);
  EXPECT_EQ(GlobalConfig::inviteReward, 30);
  EXPECT_EQ(GlobalConfig::codeReward, 40);
  EXPECT_EQ(GlobalConfig::lotteryMax, 6);
  EXPECT_EQ(GlobalConfig::promoPicture, "pp");
  EXPECT_EQ(GlobalConfig::betMinCurrency, -5);
  EXPECT_EQ(GlobalConfig::targetGemCooldown, 25);
  EXPECT_EQ(GlobalConfig::targetGemRND, 4);

  // Answers that must be refused as a whole: no blob, a blob that does not decode, one sealed with
  // another key, and two that open but hold a bad number ("4x" and 1.5). The last two also carry a
  // valid updateVersion of 3.0, which shows that one bad member stops the good ones from being
  // applied.
  struct Bad {
    std::string answer;
  } bad[] = {
      {R"({})"},
      {R"({"systemConfig":"not base64!"})"},
      {ConfigAnswer({{"updateVersion", "3.0"}}, "0123456789abcdef")},  // wrong key
      {ConfigAnswer({{"updateVersion", "3.0"}, {"targetGemRND", "4x"}})},  // strict member fails
      {ConfigAnswer({{"updateVersion", "3.0"}, {"inviteReward", 1.5}})},
  };
  for (auto& b : bad) {
    SCOPED_TRACE(b.answer);
    // Starts as true so that the false below must have come from the callback.
    ok = true;
    Run("v2/config", b.answer, [&](auto done) {
      client().FetchGlobalConfig([&, done](bool s) {
        ok = s;
        done();
      });
    });
    EXPECT_FALSE(ok);
    // 2.0 is left from the successful fetch above, so this part depends on running after it.
    EXPECT_EQ(GlobalConfig::updateVersion, "2.0");  // nothing applied
    EXPECT_EQ(GlobalConfig::targetGemRND, 4);
  }

  // Another review version leaves the limits as login set them.
  User::only().limitAd = false;
  // Both limits are still on from the matching version above and must be cleared, or the check
  // below could not tell "left alone" from "set again".
  User::only().limitShop = false;
  // This config holds only reviewVersion and still succeeds, so the other members are optional.
  Run("v2/config", ConfigAnswer({{"reviewVersion", "0.0.1"}}), [&](auto done) {
    client().FetchGlobalConfig([&, done](bool s) {
      ok = s;
      done();
    });
  });
  EXPECT_TRUE(ok);
  EXPECT_FALSE(User::only().limitAd);
  EXPECT_FALSE(User::only().limitShop);
}

// Calls the two static readers directly with parsed answers, so no request is made and the peer
// plays no part.
TEST_F(OperationsTest, CurrencyAndWeaponRules) {
  // The two members act independently: variation gives the result and currencyDelta, currentAmount
  // gives the balance. With only {"variation":7} the delta becomes 7 and the balance stays 100.
  // Null counts as absent, but a value of the wrong type does not: true is read as 0 and
  // overwrites the balance.
  struct Currency {
    Json answer;
    int32_t result, delta, currency;
  } currency[] = {
      {{{"variation", 30}, {"currentAmount", 530}}, 30, 30, 530},
      {{{"variation", 7}}, 7, 7, 100},
      {Json::object(), 0, -1, 100},
      {{{"variation", nullptr}, {"currentAmount", nullptr}}, 0, -1, 100},
      {{{"variation", "12"}, {"currentAmount", true}}, 12, 12, 0},
  };
  for (auto& c : currency) {
    SCOPED_TRACE(c.answer.dump());
    // -1 marks a delta that was not written. A missing variation returns 0 yet leaves the -1 in
    // place.
    User::only().currencyDelta = -1;
    User::only().currency = 100;
    EXPECT_EQ(Client::UpdateCurrency(c.answer, false), c.result);
    EXPECT_EQ(User::only().currencyDelta, c.delta);
    EXPECT_EQ(User::only().currency, c.currency);
  }

  // The number after "weapon_" is the result, and -1 stands for a code that has none: the default
  // weapon, another kind of prop, letters, nothing after the underscore, or a missing or null
  // code. The rows share one weapon set, so their effects add up.
  struct Weapon {
    Json answer;
    int32_t result;
  } weapons[] = {
      {{{"propCode", "weapon_default"}}, -1}, {{{"propCode", "bomb_3"}}, -1}, {{{"propCode", "weapon_7"}}, 7},
      {{{"propCode", "weapon_7"}}, 7},         {{{"propCode", "weapon_12"}}, 12}, {{{"propCode", "weapon_x"}}, -1},
      {{{"propCode", "weapon_"}}, -1},         {Json::object(), -1},             {{{"propCode", nullptr}}, -1},
  };
  for (auto& w : weapons) {
    SCOPED_TRACE(w.answer.dump());
    EXPECT_EQ(Client::UpdateWeapons(w.answer), w.result);
  }
  // weapon_7 came twice and is held once, though both calls returned 7. The rows that gave -1
  // added nothing.
  EXPECT_EQ(UserConfig::weapons, (std::set<int32_t>{7, 12}));
}

// Covers the list of owned weapons, which must be an array, and the purchase, whose single object
// may also carry a change of balance.
TEST_F(OperationsTest, WeaponListAndPurchase) {
  bool ok = false;
  // bomb_1 and the empty object are passed over without failing the list, which leaves weapons 3
  // and 5.
  Run("user_prop/get_user_props", R"([{"propCode":"weapon_3"},{"propCode":"bomb_1"},{},{"propCode":"weapon_5"}])",
      [&](auto done) {
        client().WeaponList([&, done](bool s) {
          ok = s;
          done();
        });
      });
  EXPECT_TRUE(ok);
  EXPECT_EQ(UserConfig::weapons, (std::set<int32_t>{3, 5}));
  // A lone object is refused even though its propCode would be readable as an array element.
  Run("user_prop/get_user_props", R"({"propCode":"weapon_9"})", [&](auto done) {
    client().WeaponList([&, done](bool s) {
      ok = s;
      done();
    });
  });
  EXPECT_FALSE(ok);

  // Success and a usable weapon number are separate results: weapon_default is a successful
  // purchase that reports -1. The balance comes from the nested assetVariationParam, and a string
  // in its place is ignored, so the 500 stays. The refused purchase gives false and -1.
  struct Case {
    std::string answer;
    int status;
    bool ok;
    int32_t weapon, currency;
  } cases[] = {
      {R"({"propCode":"weapon_8","assetVariationParam":{"variation":-100,"currentAmount":400}})", 200, true, 8, 400},
      {R"({"propCode":"weapon_default"})", 200, true, -1, 500},
      {R"({"propCode":"weapon_4","assetVariationParam":"x"})", 200, true, 4, 500},
      {R"({"code":"COINS.ARE.NOT.ENOUGH.TO.PAY"})", 400, false, -1, 500},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.answer);
    User::only().currency = 500;
    // 0 is not expected in any case, so a callback that passed no result on would show.
    int32_t weapon = 0;
    Run("user_prop/buy_random_prop", c.answer, [&](auto done) {
      client().Weapon([&, done](bool s, int32_t n) {
        ok = s;
        weapon = n;
        done();
      });
    }, c.status);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(weapon, c.weapon);
    EXPECT_EQ(User::only().currency, c.currency);
  }
}

// The attribute operations send encrypted envelopes, so the session needs the peer's public key
// first. OpenedAt then opens them with the matching private key.
TEST_F(OperationsTest, AttributesAndUniversalReward) {
  KnowServerKey();
  // The values to send are read from the shared Attribute object; SetAttribute is given only their
  // names.
  app::Attribute::only().name = "Ann";
  app::Attribute::only().age = 30;
  bool ok = false;
  Run("save_attributes", "{}", [&](auto done) {
    client().SetAttribute({"name", "age"}, [&, done](bool s) {
      ok = s;
      done();
    });
  });
  EXPECT_TRUE(ok);
  // Attribute values travel as strings, so the age 30 goes out as "30". The entries keep the order
  // of the names passed in.
  EXPECT_EQ(common::CompactJson(OpenedAt("save_attributes")),
            R"({"attributeDtos":[{"attributeName":"name","attributeValue":"Ann"},)"
            R"({"attributeName":"age","attributeValue":"30"}]})");

  // Two entries must have no effect: height was not asked for, and the last age has a number where
  // a string is expected. The age therefore stays at the 41 read just before it.
  Run("get_attributes",
      R"([{"attributeName":"name","attributeValue":"Bo"},{"attributeName":"age","attributeValue":"41"},)"
      R"({"attributeName":"height","attributeValue":"2"},{"attributeName":"age","attributeValue":5}])",
      [&](auto done) {
        client().GetAttribute({"name", "age"}, [&, done](bool s) {
          ok = s;
          done();
        });
      });
  EXPECT_TRUE(ok);
  EXPECT_EQ(app::Attribute::only().name, "Bo");
  EXPECT_EQ(app::Attribute::only().age, 41);
  EXPECT_EQ(common::CompactJson(OpenedAt("get_attributes")), R"({"attributeNames":["name","age"]})");

  // Only a bare JSON number is accepted. The string "25" is refused here, although login takes
  // numeric strings, and a failure hands over 0 as the amount.
  struct Case {
    std::string answer;
    bool ok;
    int32_t amount;
  } cases[] = {{"25", true, 25}, {R"("25")", false, 0}, {"{}", false, 0}, {"null", false, 0}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // -1 tells a reported 0 apart from a callback that left the amount alone.
    int32_t amount = -1;
    Run("reward/level_up_not_ad_reward_num", c.answer, [&](auto done) {
      client().UniversalRewardCurrency([&, done](bool s, int32_t a) {
        ok = s;
        amount = a;
        done();
      });
    });
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(amount, c.amount);
  }
}

// These operations share one path and differ only in rewardType and rewardParam. For an ad reward
// the ad's message is merged into rewardParam and isAd is forced to true, even when the message
// says false. Lottery without an ad drops the message, and Lottery with unreadable text sends isAd
// alone.
TEST_F(OperationsTest, RewardRequestsCarryTypeAndParameters) {
  KnowServerKey();
  // start hides the differing callback signatures, so one loop can run all the operations.
  struct Case {
    std::function<void(std::function<void()>)> start;
    std::string sent;
  } cases[] = {
      {[&](auto done) { client().Checkin(true, [done](bool, int32_t) { done(); }); },
       R"({"rewardType":"check_in","rewardParam":{"isAd":true}})"},
      {[&](auto done) { client().Lottery(true, "", [done](bool, int32_t) { done(); }); },
       R"({"rewardType":"lucky_wheel","rewardParam":{"isAd":true}})"},
      {[&](auto done) { client().Lottery(false, R"({"network":"n"})", [done](bool, int32_t) { done(); }); },
       R"({"rewardType":"lucky_wheel","rewardParam":{"isAd":false}})"},
      {[&](auto done) { client().Lottery(true, R"({"network":"n","isAd":false})", [done](bool, int32_t) { done(); }); },
       R"({"rewardType":"lucky_wheel","rewardParam":{"network":"n","isAd":true}})"},
      {[&](auto done) { client().Lottery(true, "{broken", [done](bool, int32_t) { done(); }); },
       R"({"rewardType":"lucky_wheel","rewardParam":{"isAd":true}})"},
      {[&](auto done) { client().Earn("buy_weapon", R"({"network":"n","ts":1})", [done](bool) { done(); }); },
       R"({"rewardType":"buy_weapon","rewardParam":{"network":"n","ts":1,"isAd":true}})"},
      {[&](auto done) { client().EarnNoAd([done](bool) { done(); }); },
       R"({"rewardType":"level_up","rewardParam":{"isAd":false}})"},
      {[&](auto done) { client().CastGem([done](bool) { done(); }); },
       R"({"rewardType":"target_gem","rewardParam":{"isAd":false}})"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.sent);
    // The peer keeps the requests of earlier cases too, so the count is compared before and after.
    // OpenedAt cannot serve here because it expects exactly one request at the path.
    size_t before = SeenAt("reward/real_time_reward").size();
    Run("reward/real_time_reward", R"({"variation":1})", c.start);
    auto seen = SeenAt("reward/real_time_reward");
    ASSERT_EQ(seen.size(), before + 1);
    auto opened = common::OpenEnvelope(*common::ParseJson(seen.back().body), ServerKey());
    ASSERT_TRUE(opened);
    // Comparing the compact text pins the order of the members too: isAd comes after the members
    // of the ad's message.
    EXPECT_EQ(common::CompactJson(opened->data), c.sent);
  }
}

// The three rewards all update the balance but differ in their side effects: Checkin and EarnNoAd
// play the win sound at once, while Lottery stays silent and adds one to today's count instead.
TEST_F(OperationsTest, RewardResultsAndDisplayRefresh) {
  // Balance badges count only for rewards that refresh the display.
  struct Case {
    // EarnNoAd reports no amount, so its entry adds a 0 to fit the shared callback shape.
    std::function<void(std::function<void(bool, int32_t)>)> start;
    bool refreshes;
    int lotteryTotalAfter;
  } cases[] = {
      {[&](auto cb) { client().Checkin(false, cb); }, true, 1000},
      {[&](auto cb) { client().Lottery(false, "", cb); }, false, 1001},
      {[&](auto cb) { client().EarnNoAd([cb](bool ok) { cb(ok, 0); }); }, true, 1000},
  };
  for (auto& c : cases) {
    UserConfig::lotteryTodayTotal = 1000;
    // Sounds pile up over the cases, so only the difference is checked.
    int before = WinSounds();
    bool ok = false;
    int32_t variation = 0;
    Run("reward/real_time_reward", R"({"variation":20,"currentAmount":120})", [&](auto done) {
      c.start([&, done](bool s, int32_t v) {
        ok = s;
        variation = v;
        done();
      });
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(User::only().currency, 120);
    EXPECT_EQ(WinSounds() - before, c.refreshes ? 1 : 0);
    EXPECT_EQ(UserConfig::lotteryTodayTotal, c.lotteryTotalAfter);
  }

  // Failures: (false, 0) and the lottery count stays.
  UserConfig::lotteryTodayTotal = 3;
  // Both start at values a failure must replace, which shows that the callback delivered false and
  // 0.
  bool ok = true;
  int32_t variation = 9;
  Run("reward/real_time_reward", R"({"code":"X"})", [&](auto done) {
    client().Lottery(false, "", [&, done](bool s, int32_t v) {
      ok = s;
      variation = v;
      done();
    });
  }, 400);
  EXPECT_FALSE(ok);
  EXPECT_EQ(variation, 0);
  EXPECT_EQ(UserConfig::lotteryTodayTotal, 3);

  // An ad message that is no JSON object cannot carry the proof: failure, nothing sent.
  size_t sent = SeenAt("reward/real_time_reward").size();
  ok = true;
  // The callback still arrives although no request is made, so Run ends normally. Lottery differs:
  // with unreadable text it sends the request without the message.
  Run("reward/real_time_reward", "{}", [&](auto done) {
    client().Earn("level_up", "not json", [&, done](bool s) {
      ok = s;
      done();
    });
  });
  EXPECT_FALSE(ok);
  EXPECT_EQ(SeenAt("reward/real_time_reward").size(), sent);
}

// The check-in status and the lottery config are read straight into UserConfig, and the callback
// reports success alone.
TEST_F(OperationsTest, CheckinAndLotteryStatus) {
  // Days are numbered from 1 in the answer and from 0 in the list, which is sorted: day 2 before
  // day 1 becomes {0,10}, {1,20}. When a day occurs twice the first entry wins, so day 1 keeps 5
  // and not 6. A checkConfig that is no array leaves the old list, just as a missing one does.
  struct Case {
    std::string answer;
    bool today;
    int days;
    std::vector<std::pair<int, int>> list;
  } cases[] = {
      {R"({"checkIn":false,"days":3,"checkConfig":[{"day":2,"diamond":20},{"day":1,"diamond":10}]})", false, 3,
       {{0, 10}, {1, 20}}},
      {R"({"days":4})", true, 4, {{9, 9}}},  // no table: the old list stays
      {R"({"checkConfig":[{"day":1,"diamond":5},{"day":1,"diamond":6}]})", true, 0, {{0, 5}}},
      {R"({"checkIn":null,"checkConfig":"x"})", true, 0, {{9, 9}}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // The presets show through wherever an answer lacks a member. {9,9} matches no entry in the
    // answers, so it identifies an untouched list.
    UserConfig::checkinToday = true;
    UserConfig::checkinDays = 0;
    UserConfig::checkinList = {{9, 9}};
    bool ok = false;
    Run("new/checkIn/status", c.answer, [&](auto done) {
      client().CheckinStatus([&, done](bool s) {
        ok = s;
        done();
      });
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(UserConfig::checkinToday, c.today);
    EXPECT_EQ(UserConfig::checkinDays, c.days);
    std::vector<std::pair<int, int>> list;
    for (auto& e : UserConfig::checkinList) list.push_back({e.day, e.currency});
    EXPECT_EQ(list, c.list);
  }

  bool ok = false;
  // The prizes come back sorted and without repeats: 50, 10, 50, 20 become 10, 20, 50. num is the
  // count already used today and max is the limit.
  Run("new/luckyWheel/config", R"({"prizes":[50,10,50,20],"num":2,"max":5})", [&](auto done) {
    client().LotteryStatus([&, done](bool s) {
      ok = s;
      done();
    });
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(UserConfig::lotteryList, (std::vector<int32_t>{10, 20, 50}));
  EXPECT_EQ(UserConfig::lotteryTodayTotal, 2);
  EXPECT_EQ(UserConfig::lotteryMax, 5);
  // uid goes out even before sign-in.
  EXPECT_EQ(SeenAt("new/luckyWheel/config").back().target.rfind("/new/luckyWheel/config?uid=0&signature=", 0), 0u);
}

// The reward shown for an invite code comes from writeCodeDiamond and the balance from
// currentAmount, so either can be missing on its own.
TEST_F(OperationsTest, InvitationsAndFriends) {
  KnowServerKey();
  struct Case {
    std::string answer;
    int32_t reward;
    int32_t balance;  // a missing amount leaves the balance as it was
  } cases[] = {{R"({"writeCodeDiamond":50,"variation":50,"currentAmount":550})", 50, 550},
               {R"({})", 0, 100},
               {R"({"writeCodeDiamond":null})", 0, 100}};
  for (auto& c : cases) {
    // Reset for each case, because any successful answer, even an empty object, must mark the user
    // as invited.
    User::only().inviter = false;
    User::only().currency = 100;
    int32_t reward = -1;
    bool ok = false;
    Run("new/writeInviteCode", c.answer, [&](auto done) {
      client().InvitationCodeInput("1234", [&, done](bool s, int32_t r) {
        ok = s;
        reward = r;
        done();
      });
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(reward, c.reward);
    EXPECT_TRUE(User::only().inviter);
    EXPECT_EQ(User::only().currency, c.balance);
  }
  // Three codes were sent to this path, so the last envelope is opened by hand; OpenedAt would
  // fail on more than one request.
  EXPECT_EQ(common::CompactJson(common::OpenEnvelope(*common::ParseJson(SeenAt("new/writeInviteCode").back().body),
                                                     ServerKey())->data),
            R"({"userCode":"1234"})");

  // Moves the clock off the fixture's +8 hours, where the same moment already falls on 15/11/2023.
  // The date below therefore depends on the offset set here.
  clock->SetLocalOffset(-5 * 3600);
  std::optional<std::vector<app::Invitee>> list;
  bool ok = false;
  // The second entry has a null name and no time, yet it still counts as a friend, with an empty
  // name.
  Run("new/inviteLog", R"({"inviteeInfos":[{"time":1700000000,"name":"Al","diamond":10},{"name":null}]})",
      [&](auto done) {
        client().FriendList(1, 10, [&, done](bool s, auto l) {
          ok = s;
          list = l;
          done();
        });
      });
  ASSERT_TRUE(ok);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0].time, "14/11/2023");  // 22:13 UTC, 17:13 at -5
  EXPECT_EQ((*list)[0].name, "Al");
  EXPECT_EQ((*list)[0].currency, 10);
  EXPECT_FALSE((*list)[1].name);
  // A missing list, an object in its place and a bare array are all failures. list still holds the
  // two friends from above, so the callback has to hand over an empty optional to clear it.
  for (std::string bad : {R"({})", R"({"inviteeInfos":{}})", R"([])"}) {
    Run("new/inviteLog", bad, [&](auto done) {
      client().FriendList(1, 10, [&, done](bool s, auto l) {
        ok = s;
        list = l;
        done();
      });
    });
    EXPECT_FALSE(ok);
    EXPECT_FALSE(list);
  }
}

}  // namespace
