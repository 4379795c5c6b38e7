// Shop, messages, the public redemption list and the admin command over the real store.

#include "server/admin/admin.h"
#include "tests/server/server_fixture.h"

#include <sstream>

namespace server_test {
namespace {

// Adds direct balance reads and an in-process admin command to the fixture. The command opens the
// data folder while the server is running, so these tests also show that its changes reach live
// requests.
class ShopTest : public ServerTest {
 protected:
  // Read from the store, so a wrong amount in an answer cannot vouch for itself.
  std::int64_t Balance(const TestClient& c) { return Scalar("SELECT balance FROM users WHERE id = ?", {c.uid}); }
  Json Messages(TestClient& c) {
    // The page size is far above the few messages a test makes, so the size of the answer counts
    // the whole list.
    return c.Get("get_messages", {{"app", std::string("woodspin")}, {"pageNum", std::int64_t{1}},
                                  {"pageSize", std::int64_t{100}}})
        .json;
  }
  // Runs an admin command on this test's data folder; returns its output.
  std::string Admin(std::vector<std::string> args, int expectStatus = 0) {
    // The data folder option goes in front of the command word.
    args.insert(args.begin(), {"--data", dataDir});
    std::ostringstream out, err;
    // In these tests 0 is success, 1 a command that was refused and 2 a missing or unknown
    // command.
    EXPECT_EQ(server::admin::RunAdmin(args, out, err), expectStatus) << err.str();
    // Both streams are returned, so a test can look for a refusal's text without knowing which one
    // it was printed to.
    return out.str() + err.str();
  }
};

TEST_F(ShopTest, AreasCardsRedemptionAndOrderHistory) {
  auto client = SignedIn("device-A");
  Reply areas = client->Get("areas", {}, false);
  EXPECT_EQ(areas.json, (Json{"United States", "Brazil", "Indonesia"}));
  Reply cards = client->Post("reward/list", {{"area", "United States"}});
  ASSERT_EQ(cards.status, 200);
  ASSERT_EQ(cards.json.size(), 3u);
  // Compared as text, so the order of members and the form of numbers count as well as the values.
  EXPECT_EQ(common::CompactJson(cards.json[0]),
            R"({"area":"United States","diamond":20000,"id":1,"name":"Amazon Gift Card","currencyCode":"USD","currency":"$","price":10})");
  // An area without cards is answered with an empty list, not with cards of another area.
  EXPECT_TRUE(client->Post("reward/list", {{"area", "Atlantis"}}).json.empty());

  Json order = {{"id", 1}, {"email", "ana@example.com"}, {"phone", "+1 555 0100"}};
  Reply poor = client->Post("reward/exchange", order);
  EXPECT_EQ(poor.status, 400);
  EXPECT_EQ(poor.Code(), "COINS.ARE.NOT.ENOUGH.TO.PAY");
  // The refusal for lack of gems must not leave an order row behind.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM orders"), 0);

  // With the sign-up gems this covers one card at 20000 but not two. The refusals that follow are
  // thus about the request, until the repeat of the good order fails for lack of gems.
  Grant(client->uid, 25000);
  std::int64_t before = Balance(*client);
  EXPECT_EQ(client->Post("reward/exchange", Json{{"id", 1}, {"email", "not-an-address"}, {"phone", "1"}}).Code(),
            "REQUEST.INVALID");
  EXPECT_EQ(client->Post("reward/exchange", Json{{"id", 99}, {"email", "ana@example.com"}, {"phone", "1"}}).status, 404);
  Reply done = client->Post("reward/exchange", order);
  ASSERT_EQ(done.status, 200) << done.body;
  // The variation is the signed change, the current amount the balance after it.
  EXPECT_EQ(done.json["variation"], -20000);
  EXPECT_EQ(done.json["currentAmount"], before - 20000);
  EXPECT_EQ(client->Post("reward/exchange", order).Code(), "COINS.ARE.NOT.ENOUGH.TO.PAY");

  Reply history = client->Get("new/reward/exchage/record", {{"pageNum", std::int64_t{1}}, {"pageSize", std::int64_t{50}}});
  // One record, although four other attempts were refused: too few gems twice, a bad address and
  // an unknown card. It must be there before it is indexed below.
  ASSERT_EQ(history.json["orders"].size(), 1u);
  const Json& record = history.json["orders"][0];
  EXPECT_EQ(record["status"], 0);  // Processing
  EXPECT_EQ(record["name"], "Amazon Gift Card");
  EXPECT_EQ(record["diamond"], 20000);
  EXPECT_EQ(record["price"], 10);
  EXPECT_FALSE(history.body.find("ana@example.com") != std::string::npos);  // the address is never sent back

  // The operator marks it sent; the public list shows the redemption without the address.
  Admin({"order", std::to_string(record["id"].get<std::int64_t>()), "success"});
  // Asked again because the earlier history is a snapshot. The operator's word "success" reaches
  // the player as status 2.
  EXPECT_EQ(client->Get("new/reward/exchage/record", {{"pageNum", std::int64_t{1}}, {"pageSize", std::int64_t{50}}})
                .json["orders"][0]["status"],
            2);
  Reply roll = client->Get("exchange/leaderboard", {{"pageNum", std::int64_t{1}}, {"pageSize", std::int64_t{50}}}, false);
  ASSERT_EQ(roll.json["recentExchangeInfo"].size(), 1u);
  // A player without a name of their own is "Player" and the uid, and the list keeps only the
  // first and last characters: uid 12 shows as P***2.
  EXPECT_EQ(roll.json["recentExchangeInfo"][0]["username"], "P***" + std::to_string(client->uid % 10));
  EXPECT_EQ(roll.json["recentExchangeInfo"][0]["currency"], "$");
  EXPECT_EQ(roll.json["recentExchangeInfo"][0]["price"], 10);
  // Searches the whole body, so contact details would be found under any member name.
  EXPECT_EQ(roll.body.find("example.com"), std::string::npos);
  EXPECT_EQ(roll.body.find("555"), std::string::npos);
  // An order number that does not exist, then a status number and a status word outside those used
  // in these tests; each must exit with 1.
  Admin({"order", "999", "2"}, 1);
  Admin({"order", "1", "9"}, 1);
  Admin({"order", "1", "sent"}, 1);
}

// Addresses and numbers a player might type: only plausible ones make an order.
TEST_F(ShopTest, RedemptionRefusesImplausibleContactDetails) {
  auto client = SignedIn("device-A");
  // Ten rows at 20000 each: even if every one were accepted the gems would last, so a refusal is
  // about contact details.
  Grant(client->uid, 200000);
  struct Case {
    const char* email;
    const char* phone;
    bool accepted;
  };
  // After two good rows, four fail by phone alone (empty, four digits, letters with a semicolon, a
  // plus sign in the middle) and four by address alone (no dot in the domain, no @, nothing before
  // the @, two of them). The other field is good in each bad row, so the reason is not in doubt.
  for (const Case& c : std::vector<Case>{{"ana@example.com", "+1 (555) 010-0100", true},
                                         {"ana@example.com", "5550100", true},
                                         {"ana@example.com", "", false},
                                         {"ana@example.com", "1234", false},
                                         {"ana@example.com", "555 0100; DROP", false},
                                         {"ana@example.com", "55+50100", false},
                                         {"ana@example", "5550100", false},
                                         {"ana example.com", "5550100", false},
                                         {"@example.com", "5550100", false},
                                         {"ana@@example.com", "5550100", false}}) {
    Reply r = client->Post("reward/exchange", Json{{"id", 1}, {"email", c.email}, {"phone", c.phone}});
    EXPECT_EQ(r.status == 200, c.accepted) << c.email << " / " << c.phone << ": " << r.body;
  }
  // Just the two accepted rows became orders.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM orders"), 2);
  EXPECT_EQ(Scalar("SELECT balance FROM users WHERE id = ?", {client->uid}),
            Scalar("SELECT SUM(amount) FROM ledger WHERE user_id = ?", {client->uid}));
}

// The operator refuses an order: the gems come back once, with their ledger row, and the
// player is told. A settled order cannot be settled again.
TEST_F(ShopTest, RejectedOrderRefundsItsCostOnceAndTellsThePlayer) {
  auto client = SignedIn("device-A");
  // The second player's order stays open while the first is refused, to show that the refund and
  // its message reach only the right player.
  auto other = SignedIn("device-B");
  Grant(client->uid, 50000);
  Grant(other->uid, 50000);
  std::int64_t before = Balance(*client);
  Json order = {{"id", 1}, {"email", "ana@example.com"}, {"phone", "+1 555 0100"}};
  ASSERT_EQ(client->Post("reward/exchange", order).status, 200);
  ASSERT_EQ(other->Post("reward/exchange", Json{{"id", 2}, {"email", "bo@example.org"}, {"phone", "5550199"}}).status,
            200);
  std::int64_t orderId = Scalar("SELECT id FROM orders WHERE user_id = ?", {client->uid});
  std::int64_t otherId = Scalar("SELECT id FROM orders WHERE user_id = ?", {other->uid});
  // The gems are taken when the order is placed, not when the operator settles it.
  EXPECT_EQ(Balance(*client), before - 20000);

  // The operator's list names what to deliver to; filtered by status.
  std::string open = Admin({"orders", "processing"});
  EXPECT_NE(open.find("ana@example.com"), std::string::npos) << open;
  EXPECT_NE(open.find("bo@example.org"), std::string::npos) << open;
  // Nothing is refused yet, and both addresses contain "example", so either order showing up under
  // this filter would be noticed.
  EXPECT_EQ(Admin({"orders", "reject"}).find("example"), std::string::npos);

  EXPECT_NE(Admin({"order", std::to_string(orderId), "reject"}).find("refunded"), std::string::npos);
  EXPECT_EQ(Balance(*client), before);
  // The refund is a row of its own beside the charge: 50000 granted, 20000 taken, 20000 returned.
  // The sums below hold because the charge stays in the ledger.
  EXPECT_EQ(Scalar("SELECT amount FROM ledger WHERE user_id = ? AND reason = 'redeem_refund'", {client->uid}), 20000);
  for (const auto& c : {client.get(), other.get()}) {
    EXPECT_EQ(Balance(*c), Scalar("SELECT SUM(amount) FROM ledger WHERE user_id = ?", {c->uid}));
  }
  Json messages = Messages(*client);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0]["title"], "Gift card order refused");
  EXPECT_NE(messages[0]["content"].get<std::string>().find("20000 gems"), std::string::npos);
  EXPECT_EQ(messages[0]["rewardAmount"], 0);  // already refunded: reading it pays nothing more
  EXPECT_TRUE(Messages(*other).empty());
  // The filter takes the status number as well as the word; 4 is the refused state.
  EXPECT_NE(Admin({"orders", "4"}).find("ana@example.com"), std::string::npos);
  EXPECT_EQ(client->Get("new/reward/exchage/record", {{"pageNum", std::int64_t{1}}, {"pageSize", std::int64_t{50}}})
                .json["orders"][0]["status"],
            4);

  // Settled: a second reject, or a success after it, changes nothing.
  EXPECT_NE(Admin({"order", std::to_string(orderId), "reject"}, 1).find("ALREADY.DONE"), std::string::npos);
  // Success after a refusal would hand out the card as well as the refund.
  Admin({"order", std::to_string(orderId), "success"}, 1);
  // Balance and message count stand as after the first refusal, so neither the refund nor the
  // notice was repeated.
  EXPECT_EQ(Balance(*client), before);
  EXPECT_EQ(Messages(*client).size(), 1u);

  // Only the fulfilled order is a winner; the refused one never shows.
  Reply empty = client->Get("exchange/leaderboard", {{"pageNum", std::int64_t{1}}, {"pageSize", std::int64_t{50}}}, false);
  // At this point one order is refused and the other still processing; neither belongs on the
  // public list.
  EXPECT_TRUE(empty.json["recentExchangeInfo"].empty()) << empty.body;
  // A name with letters outside ASCII, to check that masking leaves valid text.
  ASSERT_EQ(other->Post("save_attributes",
                         {{"attributeDtos", {{{"attributeName", "name"}, {"attributeValue", "Zoë Ámbar"}}}}})
                .status,
            200);
  // Pending does not settle an order, so success can still follow it.
  Admin({"order", std::to_string(otherId), "pending"});
  Admin({"order", std::to_string(otherId), "success"});
  Reply roll = client->Get("exchange/leaderboard", {{"pageNum", std::int64_t{1}}, {"pageSize", std::int64_t{50}}}, false);
  ASSERT_EQ(roll.json["recentExchangeInfo"].size(), 1u) << roll.body;
  // The first and last letters of the chosen name stay, with everything between them hidden.
  EXPECT_EQ(roll.json["recentExchangeInfo"][0]["username"], "Z***r");
  EXPECT_EQ(roll.body.find("example"), std::string::npos);
  // The end of this player's phone number, 5550199.
  EXPECT_EQ(roll.body.find("0199"), std::string::npos);
}

TEST_F(ShopTest, MessageRewardsAreCreditedOnceWhenRead) {
  auto client = SignedIn("device-A");
  auto other = SignedIn("device-B");
  // The last argument is the reward; the message after it has none and must pay nothing.
  Admin({"message", std::to_string(client->uid), "Welcome", "Here are some gems", "50"});
  Admin({"message", std::to_string(client->uid), "News", "No gems in this one"});
  Json list = Messages(*client);
  ASSERT_EQ(list.size(), 2u);
  // Messages are listed in the order they were sent, which the indexes below rely on.
  EXPECT_EQ(list[0]["title"], "Welcome");
  EXPECT_EQ(list[0]["rewardAmount"], 50);
  EXPECT_EQ(list[0]["source"], "/admin");
  EXPECT_TRUE(Messages(*other).empty());

  std::int64_t before = Balance(*client);
  Json ids = {{"messageIdList", {list[0]["id"], list[1]["id"]}}};
  // Another player cannot read (and cash) someone else's message.
  Reply foreign = other->Post("read_message", ids);
  ASSERT_EQ(foreign.status, 200);
  // Foreign ids are not an error: the answer is 200 without a reward part. The owner's read below
  // still pays, so this attempt did not use the message up.
  EXPECT_FALSE(foreign.json[0].contains("rewardRespondDto"));
  Reply read = client->Post("read_message", ids);
  ASSERT_EQ(read.status, 200) << read.body;
  EXPECT_EQ(read.json[0]["rewardRespondDto"], (Json{{"variation", 50}, {"currentAmount", before + 50}}));
  // A message without gems has no reward part at all, not one of zero.
  EXPECT_FALSE(read.json[1].contains("rewardRespondDto"));
  // The same ids are accepted again, but the reward part is gone and the balance below has risen
  // by 50 just once.
  Reply again = client->Post("read_message", ids);
  EXPECT_FALSE(again.json[0].contains("rewardRespondDto"));
  EXPECT_EQ(Balance(*client), before + 50);
  // Once read, messages leave the list.
  EXPECT_TRUE(Messages(*client).empty());
}

TEST_F(ShopTest, AdminListsUsersGrantsGemsAndDrawsPools) {
  auto client = SignedIn("device-A");
  std::int64_t before = Balance(*client);
  EXPECT_NE(Admin({"users"}).find("Player " + std::to_string(client->uid)), std::string::npos);
  // The command prints the balance after the grant, so the text must hold the old balance plus
  // 1234.
  EXPECT_NE(Admin({"grant", std::to_string(client->uid), "1234"}).find(std::to_string(before + 1234)), std::string::npos);
  EXPECT_EQ(Balance(*client), before + 1234);
  // A negative grant takes gems away, but not more than the player has.
  EXPECT_NE(Admin({"grant", std::to_string(client->uid), "-99999999"}, 1).find("COINS.ARE.NOT.ENOUGH.TO.PAY"),
            std::string::npos);
  // There is no user with this id, so the grant is refused instead of creating one.
  Admin({"grant", "424242", "10"}, 1);
  Admin({"bogus"}, 2);
  Admin({}, 2);

  ASSERT_EQ(client->Post("ante_info/ante", {{"anteParam", {{"3", 100}}}}).status, 200);
  // The number is read before the draw, because "current" means another period afterwards.
  std::int64_t period =
      client->Get("reward_pool/get_reward_pool_info", {}, false).json["periodsNumber"].get<std::int64_t>();
  EXPECT_NE(Admin({"draw", "current"}).find("period " + std::to_string(period) + " drawn"), std::string::npos);
  // Asked by number, the drawn period reports that it has ended; asked without one, the server
  // answers with the period now open.
  EXPECT_EQ(client->Get("reward_pool/get_reward_pool_info", {{"periodsNumber", period}}, false).json["state"], "ENDED");
  EXPECT_EQ(client->Get("reward_pool/get_reward_pool_info", {}, false).json["state"], "RELEASE");
  // A period can be drawn only once; the repeat exits with 1.
  Admin({"draw", std::to_string(period)}, 1);
  // One message in all, so the refused repeat did not send a second.
  EXPECT_EQ(Messages(*client).size(), 1u);
}

}  // namespace
}  // namespace server_test
