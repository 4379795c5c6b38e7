// The shop against the real server binary and its admin command: a redemption refused by the
// operator comes back as gems, a message and a record shown as rejected; a fulfilled one
// reaches the winners roll without the player's address.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/net/session_config.h"
#include "app/net/user.h"
#include "app/shop/card_record_window.h"
#include "app/shop/card_success_window.h"
#include "app/shop/card_window.h"
#include "app/shop/record_element.h"
#include "app/shop/roll_list_window.h"
#include "tests/app/shop/shop_fixture.h"
#include "tests/app/store_query.h"
#include "tests/server/server_process.h"

using namespace app;

namespace {

constexpr const char* kEmail = "ana.tester@example.com";
constexpr const char* kPhone = "+1 555 0100";

using apptest::StoreQuery;

class ShopEndToEndTest : public shoptest::ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    engine::Clock::Set(nullptr);  // the server checks the request times against its own
    server = std::make_unique<server_test::ServerProcess>(ServerData().string(), (dataDir / "server.log").string());
    ASSERT_TRUE(Client::SetTestBaseOverride(server->Url()));
    User::only().from = User::LoginFrom::Guest;
    ASSERT_TRUE(SignIn());
    bool areas = false;
    client().AreaList([&](bool) { areas = true; });
    ASSERT_TRUE(Until([&] { return areas; }));
  }
  void TearDown() override {
    server.reset();
    ShopTest::TearDown();
  }
  bool SignIn() {
    bool done = false, ok = false;
    client().Login([&](bool success, std::optional<std::string>) {
      done = true;
      ok = success;
    });
    return Until([&] { return done; }) && ok;
  }
  std::filesystem::path ServerData() const { return dataDir / "server"; }
  std::filesystem::path Store() const { return ServerData() / "woodspin.sqlite"; }
  std::string Uid() const { return std::to_string(User::only().uid); }
  // "woodspin-server admin --data ... <words>" as an operator types it; its output.
  std::string Admin(const std::string& words) {
    std::string command = std::string(WOODSPIN_BINARY_DIR) + "/server/woodspin-server admin --data '" +
                          ServerData().string() + "' " + words + " 2>&1";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
      char buffer[512];
      while (fgets(buffer, sizeof buffer, p)) out += buffer;
      EXPECT_EQ(pclose(p), 0) << words << ": " << out;
    }
    return out;
  }
  // Fills and sends the form of the shop's card `index`; true once it was confirmed.
  bool Redeem(ShopScene& shop, size_t index) {
    shop.cards[index]->buyButton->button->onClick().Invoke();
    Frames(30);
    auto* form = FrontAs<CardWindow>();
    if (!form) return false;
    form->emailInput->SetText(kEmail);
    form->confirmEmailInput->SetText(kEmail);
    form->phoneInput->SetText(kPhone);
    if (!form->submit->button->interactable()) return false;
    form->SubmitTap();
    if (!Until([&] { return FrontWindow() == "Success"; })) return false;
    FrontAs<CardSuccessWindow>()->OkTap();
    Frames(2);
    return true;
  }
  std::string LastStatusShown(CardRecordWindow& window) {
    auto& row = *window.scrollView->content->children.at(0);
    return std::static_pointer_cast<TextElement>(row.GetElement("Status"))->text->text();
  }
  std::unique_ptr<server_test::ServerProcess> server;
};

TEST_F(ShopEndToEndTest, ARefusedOrderGivesTheGemsBackAndAFulfilledOneReachesTheRollWithoutTheAddress) {
  engine::LogCapture log;
  Admin("grant " + Uid() + " 80000");
  ASSERT_TRUE(SignIn());  // the balance as the server holds it
  const int32_t start = User::only().currency;
  Cooldown::only().LukcyNumberShop();  // the day's betting offer already taken

  auto* shop = OpenShop(3);
  const int32_t cost = shop->cards[0]->cost->text->text() == "20000" ? 20000 : -1;
  ASSERT_EQ(cost, 20000);
  ASSERT_TRUE(Redeem(*shop, 0));
  EXPECT_EQ(User::only().currency, start - cost);
  Frames(200);  // the badge counts down
  EXPECT_EQ(shop->currency->count->text->text(), CurrencyElement::GetCurrencyText(start - cost));

  shop->CardListTap();
  ASSERT_TRUE(Until([&] { return FrontAs<CardRecordWindow>() && FrontAs<CardRecordWindow>()->records.size() == 1; }));
  auto* records = FrontAs<CardRecordWindow>();
  EXPECT_EQ(LastStatusShown(*records), "Processing");

  // The operator sees the order with where to send it, and refuses it.
  std::string open = Admin("orders processing");
  EXPECT_NE(open.find(kEmail), std::string::npos) << open;
  const std::string orderId = std::to_string(records->records[0].id);
  EXPECT_NE(Admin("order " + orderId + " reject").find("refunded"), std::string::npos);

  ASSERT_TRUE(SignIn());
  EXPECT_EQ(User::only().currency, start);
  EXPECT_EQ(StoreQuery(Store(), "SELECT balance FROM users WHERE id = " + Uid()),
            StoreQuery(Store(), "SELECT SUM(amount) FROM ledger WHERE user_id = " + Uid()));
  std::optional<std::vector<Message>> messages;
  bool listed = false;
  client().MessagesList(1, 100, [&](bool, std::optional<std::vector<Message>> list) {
    messages = std::move(list);
    listed = true;
  });
  ASSERT_TRUE(Until([&] { return listed; }));
  ASSERT_TRUE(messages);
  ASSERT_EQ(messages->size(), 1u);
  EXPECT_EQ(messages->at(0).title.value_or(""), "Gift card order refused");

  bool reloaded = false;
  records->LoadNew([&] { reloaded = true; });
  ASSERT_TRUE(Until([&] { return reloaded; }));
  EXPECT_EQ(LastStatusShown(*records), "Rejected");
  auto status = std::static_pointer_cast<TextElement>(records->scrollView->content->children[0]->GetElement("Status"));
  auto reject = RecordElement::StatusColor(Record::Status::Reject);
  EXPECT_NEAR(status->text->color().r, reject.r, 1e-3);
  Frames(30);
  Shot("card_records_rejected");
  records->CloseTap();
  Frames(2);

  // A second order, sent: the winners list shows it under a shortened name, nothing more.
  ASSERT_TRUE(Redeem(*shop, 1));
  std::string second = Admin("orders processing");
  auto line = second.find('\n');
  ASSERT_NE(line, std::string::npos);
  std::string secondId = second.substr(line + 1, second.find('\t', line) - line - 1);
  Admin("order " + secondId + " success");
  shop->rollElement->MoreTap();
  ASSERT_TRUE(Until([&] { return FrontAs<RollListWindow>() && !FrontAs<RollListWindow>()->isLoading; }));
  auto* winners = FrontAs<RollListWindow>();
  ASSERT_EQ(winners->items.size(), 1u);
  const std::string name = winners->items[0].name.value_or("");
  EXPECT_EQ(name, "P***" + Uid().substr(Uid().size() - 1));
  EXPECT_EQ(winners->items[0].count, 25);

  // Neither the app's log nor the server's ever held the address or the number.
  for (const auto& l : log.lines()) {
    EXPECT_EQ(l.find(kEmail), std::string::npos) << l;
    EXPECT_EQ(l.find("555 0100"), std::string::npos) << l;
  }
  EXPECT_TRUE(log.Contains("reward/exchange, success: "));  // the log was listening
  // The store holding the addresses is the operator's alone.
  auto rights = std::filesystem::status(ServerData()).permissions();
  EXPECT_EQ(rights & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
  std::ifstream serverLog(dataDir / "server.log");
  std::stringstream text;
  text << serverLog.rdbuf();
  EXPECT_EQ(text.str().find(kEmail), std::string::npos);
  EXPECT_EQ(text.str().find("555 0100"), std::string::npos);
}

}  // namespace
