// What the app's front door reads from the server: who sees ads and the shop, the promotion
// in the configuration blob, and messages the operator posts to everyone.

#include "common/config_blob.h"
#include "server/admin/admin.h"
#include "tests/server/server_fixture.h"

#include <sstream>

namespace server_test {
namespace {

// Ads and redemption are barred in different countries, so each flag is seen to change without the
// other.
class AccessTest : public ServerTest {
 protected:
  void Adjust(server::Settings& s) override {
    s.access.noAdsCountries = {"BR"};
    s.access.noWithdrawCountries = {"ID"};
  }
  // Hands back a client that has not signed in yet, so the country is set before its first Login.
  std::unique_ptr<TestClient> From(const std::string& udid, const std::string& country) {
    auto c = std::make_unique<TestClient>(port, clock, udid);
    c->countryCode = country;
    return c;
  }
};

TEST_F(AccessTest, CountriesDecideAdsAndRedemption) {
  struct Case {
    const char* country;
    int allowShowAd;
    int allowWithdraw;
  };
  // The lower-case br must be matched like BR, and a client that names no country is barred from
  // nothing.
  const Case cases[] = {{"US", 1, 1}, {"BR", 0, 1}, {"br", 0, 1}, {"ID", 1, 0}, {"", 1, 1}};
  int n = 0;
  for (const Case& c : cases) {
    auto client = From("device-" + std::to_string(n++), c.country);
    Reply login = client->Login();
    ASSERT_EQ(login.status, 200) << login.body;
    EXPECT_EQ(login.json["allowShowAd"], c.allowShowAd) << c.country;
    EXPECT_EQ(login.json["allowWithdraw"], c.allowWithdraw) << c.country;
  }

  // The shop stays shut for a country that may not redeem, even to a client that ignores the flag.
  auto blocked = From("device-id", "ID");
  ASSERT_EQ(blocked->Login().status, 200);
  // Enough for the order, as its success further down shows, so the refusal can't come from a
  // short balance.
  Grant(blocked->uid, 50000);
  Json order = {{"id", 1}, {"email", "ana@example.com"}, {"phone", "+62 555 0100"}};
  Reply refused = blocked->Post("reward/exchange", order);
  EXPECT_EQ(refused.status, 403);
  EXPECT_EQ(refused.Code(), "USER.NOT.ALLOWED");
  // A refusal must also leave no order row behind, whatever the reply said.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM orders"), 0);

  // The same account signing in from elsewhere is judged where it signs in now.
  blocked->countryCode = "US";
  // The order and the grant are the ones from the refused attempt; only the country and this new
  // sign-in differ, so they alone explain the 200 that follows.
  ASSERT_EQ(blocked->Login().json["allowWithdraw"], 1);
  EXPECT_EQ(blocked->Post("reward/exchange", order).status, 200);
  ExpectLedgerBalances();
}

class SwitchedOffTest : public ServerTest {
 protected:
  // Uses the general switches in place of country lists; the client below signs in without the
  // test choosing a country.
  void Adjust(server::Settings& s) override {
    s.access.showAds = false;
    s.access.withdraw = false;
    s.promotion = {"https://apps.example/knives", "https://apps.example/icon.png", "https://apps.example/big.png"};
  }
};

TEST_F(SwitchedOffTest, SwitchesTurnAdsAndShopOffForEveryoneAndThePromotionIsInTheBlob) {
  auto client = SignedIn("device-A");
  // SignedIn returns the client and not the login reply, so a second Login is made to read the
  // flags.
  Reply login = client->Login();
  EXPECT_EQ(login.json["allowShowAd"], 0);
  EXPECT_EQ(login.json["allowWithdraw"], 0);

  Reply reply = client->Get("v2/config", {}, false);
  ASSERT_EQ(reply.status, 200);
  auto config = common::OpenConfigBlob(reply.json["systemConfig"].get<std::string>(), "Wsp1nCfgKey2026A", nullptr);
  // Stops the test here when the blob can't be opened, since the lines below dereference the
  // result.
  ASSERT_TRUE(config);
  EXPECT_EQ((*config)["promoApp"], "https://apps.example/knives");
  EXPECT_EQ((*config)["promoIcon"], "https://apps.example/icon.png");
  EXPECT_EQ((*config)["promoPicture"], "https://apps.example/big.png");
}

class BroadcastTest : public ServerTest {};

TEST_F(BroadcastTest, BroadcastReachesEveryPlayerAndPaysEachOnce) {
  // Both accounts have to exist before the broadcast, which is expected to report 2 players.
  auto a = SignedIn("device-A");
  auto b = SignedIn("device-B");
  auto run = [&](std::vector<std::string> args) {
    // Points the command at this test's own data; both output streams come back joined, so a
    // failed check can print them.
    args.insert(args.begin(), {"--data", dataDir});
    std::ostringstream out, err;
    int rc = server::admin::RunAdmin(args, out, err);
    return std::make_pair(rc, out.str() + err.str());
  };
  auto posted = run({"broadcast", "Season", "A gift for everyone", "25"});
  EXPECT_EQ(posted.first, 0) << posted.second;
  EXPECT_NE(posted.second.find("posted to 2 players"), std::string::npos);
  // A reward below zero gives exit code 1 and a missing text gives 2. Neither may post anything:
  // each player's list is later expected to hold exactly one message.
  EXPECT_EQ(run({"broadcast", "Bad", "Negative", "-5"}).first, 1);
  EXPECT_EQ(run({"broadcast", "Only a title"}).first, 2);

  for (TestClient* c : {a.get(), b.get()}) {
    Json list = c->Get("get_messages", {{"app", std::string("woodspin")}, {"pageNum", std::int64_t{1}},
                                        {"pageSize", std::int64_t{100}}})
                    .json;
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["rewardAmount"], 25);
    // The reward arrives with the reply to reading, one entry for each id sent, so the single id
    // here is answered at index 0 with a variation of 25.
    Reply read = c->Post("read_message", {{"messageIdList", {list[0]["id"]}}});
    EXPECT_EQ(read.json[0]["rewardRespondDto"]["variation"], 25);
  }
  ExpectLedgerBalances();
}

}  // namespace
}  // namespace server_test
