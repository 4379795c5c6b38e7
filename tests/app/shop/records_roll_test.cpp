// The redemption history and the winners roll: rows, colours, paging, and the ticker.
#include "app/shop/card_record_window.h"
#include "app/shop/record_element.h"
#include "app/shop/roll_element.h"
#include "app/shop/roll_list_window.h"
#include "app/ui/default.h"
#include "tests/app/shop/shop_fixture.h"

using namespace app;

namespace {

// Compares floats with a tolerance of 0.001 per channel. One step of an 8-bit channel is about
// 0.0039, so neighbouring shades still count as different. Alpha is not compared.
bool Same(engine::Color a, engine::Color b) {
  return std::fabs(a.r - b.r) < 1e-3 && std::fabs(a.g - b.g) < 1e-3 && std::fabs(a.b - b.b) < 1e-3;
}

// Ids run on from `first`, so Orders(51, 3) holds 51, 52 and 53, which lets a test tell pages
// apart by the last id. All rows share the one status.
std::string Orders(int first, int count, int status = 0) {
  std::string out = R"({"orders":[)";
  for (int i = 0; i < count; ++i) {
    if (i) out += ",";
    out += R"({"id":)" + std::to_string(first + i) + R"(,"mtime":1700000000,"name":"Card","currency":"$","price":5,)"
           R"("diamond":5000,"status":)" + std::to_string(status) + "}";
  }
  return out + "]}";
}

// The price follows from the position, 10 for the first name, 20 for the second, so a row shows
// which entry it came from. Names are inserted without escaping and must not contain quotes or
// backslashes.
std::string Winners(const std::vector<std::string>& names) {
  std::string out = R"({"recentExchangeInfo":[)";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) out += ",";
    out += R"({"ctime":1700000000,"username":")" + names[i] + R"(","currency":"$","price":)" + std::to_string(10 * (i + 1)) + "}";
  }
  return out + "]}";
}

class RecordsRollTest : public shoptest::ShopTest {
 protected:
  // Opening the shop also asks for the winners roll, so a test that cares about the ticker must
  // set that answer before calling this.
  ShopScene* Shop() {
    Answer("reward/list", 200, "[" + shoptest::CardJson(1, "Amazon Gift Card", 20000) + "]");
    return OpenShop(1);
  }
  // The cast is unchecked: the id must name a text cell directly in the row. Nested cells have to
  // be reached step by step, as the winners list test does.
  static std::string CellText(RootElement& row, const char* id) {
    return std::static_pointer_cast<TextElement>(row.GetElement(id))->text->text();
  }
  static engine::Color CellColor(RootElement& row, const char* id) {
    return std::static_pointer_cast<TextElement>(row.GetElement(id))->text->color();
  }
};

TEST_F(RecordsRollTest, EachRecordShowsItsStatusInItsColourAndARefusedOrderSaysSo) {
  std::string orders = R"({"orders":[)";
  for (int s = 0; s <= 5; ++s) {
    if (s) orders += ",";
    orders += R"({"id":)" + std::to_string(s + 1) +
              R"(,"mtime":1700000000,"name":"Amazon Gift Card","currency":"$","price":10,"diamond":20000,"status":)" +
              std::to_string(s) + "}";
  }
  Answer("new/reward/exchage/record", 200, orders + "]}");
  auto* shop = Shop();
  shop->CardListTap();
  ASSERT_TRUE(Until([&] { return FrontAs<CardRecordWindow>() && FrontAs<CardRecordWindow>()->records.size() == 6; }));
  auto* window = FrontAs<CardRecordWindow>();
  EXPECT_EQ(window->mPage, 2);
  // rfind with position 0 matches only at the very start, so this is a prefix test. It fixes the
  // order of the parameters and leaves the values after "uid=" open.
  EXPECT_EQ(QueryLast("new/reward/exchage/record").rfind("pageNum=1&pageSize=50&uid=", 0), 0u);
  auto& rows = window->scrollView->content->children;
  ASSERT_EQ(rows.size(), 6u);
  // These are the 8-bit values 197, 211 and 224 divided by 255.
  const engine::Color paleGreyBlue{0.77254903f, 0.827451f, 0.8784314f, 1};
  // Indexed by status, 0 to 5, in the order the orders were sent. Statuses 1 and 5 share one text
  // and colour. The colour for "Rejected" comes from the code under test, so that row only shows
  // that the cells use it; the comparison after the loop shows that it is distinct.
  struct Expect {
    const char* text;
    engine::Color color;
  } expected[] = {{"Processing", Default::mainTextColor},     {"Pending", Default::mainTextColor},
                  {"Success", paleGreyBlue},                  {"Failure", Default::mainTextErrorColor},
                  {"Rejected", RecordElement::StatusColor(Record::Status::Reject)},
                  {"Pending", Default::mainTextColor}};
  for (int s = 0; s <= 5; ++s) {
    RootElement& row = *rows[s];
    EXPECT_EQ(CellText(row, "Status"), expected[s].text) << s;
    EXPECT_EQ(CellText(row, "Card"), "Amazon Gift Card $10");
    // 1700000000 is 14 November 2023, 22:13:20 UTC, which is 06:13:20 on the 15th at +8. A date
    // formatted in UTC would show the 14th and fail here.
    EXPECT_EQ(CellText(row, "Date"), "15/11/2023");  // device zone +8
    for (const char* cell : {"Date", "Card", "Status"}) EXPECT_TRUE(Same(CellColor(row, cell), expected[s].color)) << s;
  }
  // A refused order is drawn in a colour of its own, not one an open or failed order uses.
  const engine::Color reject = RecordElement::StatusColor(Record::Status::Reject);
  for (engine::Color other : {Default::mainTextColor, Default::mainTextErrorColor, paleGreyBlue})
    EXPECT_FALSE(Same(reject, other));
  EXPECT_FLOAT_EQ(window->scrollView->content->size().y, 6 * 120);
  Frames(30);
  Shot("card_records");
}

TEST_F(RecordsRollTest, RecordPagesFollowEachOtherAndAFailedPageIsAskedAgain) {
  Answer("new/reward/exchage/record", 200, Orders(1, 50));
  auto* shop = Shop();
  shop->CardListTap();
  ASSERT_TRUE(Until([&] { return FrontAs<CardRecordWindow>() && !FrontAs<CardRecordWindow>()->isLoading; }));
  auto* window = FrontAs<CardRecordWindow>();
  ASSERT_EQ(window->records.size(), 50u);

  Answer("new/reward/exchage/record", 500, "{}");
  bool done = false;
  window->LoadMore([&] { done = true; });
  ASSERT_TRUE(Until([&] { return done; }));
  // The failed load ends its callback but leaves the page number and the rows alone, so the next
  // pull asks for page 2 again.
  EXPECT_EQ(window->mPage, 2);
  EXPECT_EQ(window->records.size(), 50u);

  // While a page is on its way a pull asks nothing and is done at once.
  Answer("new/reward/exchage/record", 200, Orders(51, 3));
  holdAnswers = true;
  done = false;
  window->LoadMore([&] { done = true; });
  bool refreshDone = false;
  window->LoadNew([&] { refreshDone = true; });
  EXPECT_TRUE(refreshDone);
  // The pull that did send a request must not report its end until the answer is in, unlike the
  // refresh just above.
  EXPECT_FALSE(done);
  holdAnswers = false;
  ASSERT_TRUE(Until([&] { return done; }));
  // Three requests in all: page 1, the failed page 2 and the repeated page 2. The refresh made in
  // between added none.
  EXPECT_EQ(SeenAt("new/reward/exchage/record").size(), 3u);
  EXPECT_EQ(QueryLast("new/reward/exchage/record").rfind("pageNum=2&", 0), 0u);
  EXPECT_EQ(window->records.size(), 53u);
  EXPECT_EQ(window->records.back().id, 53);
  EXPECT_EQ(window->mPage, 3);
  EXPECT_EQ(window->scrollView->content->children.size(), 53u);

  // Pulling past the start begins again at page 1.
  Answer("new/reward/exchage/record", 200, Orders(100, 2));
  done = false;
  window->LoadNew([&] { done = true; });
  ASSERT_TRUE(Until([&] { return done; }));
  EXPECT_EQ(QueryLast("new/reward/exchage/record").rfind("pageNum=1&", 0), 0u);
  EXPECT_EQ(window->records.size(), 2u);
  EXPECT_EQ(window->mPage, 2);
  Frames(2);
  // Counts the engine nodes under the content, not the list of elements, so old rows that were
  // dropped from the list but left in the scene would show up here. The two frames before it give
  // removed nodes time to go.
  EXPECT_EQ(window->scrollView->content->gameObject->children().size(), 2u);
}

TEST_F(RecordsRollTest, TheTickerMovesOneUnitAFrameAndAlternatesTwoEntries) {
  Answer("exchange/leaderboard", 200, Winners({"A***n", "B***o"}));
  auto* shop = Shop();
  // rollText stays null until the winners have arrived, so nothing on the ticker can be read
  // before this wait.
  ASSERT_TRUE(Until([&] { return shop->rollElement->rollText != nullptr; }));
  EXPECT_EQ(QueryLast("exchange/leaderboard").rfind("pageNum=1&pageSize=100&signature=", 0), 0u);
  auto& roll = *shop->rollElement;
  auto text = [&] { return roll.rollText->text->text(); };
  auto x = [&] { return roll.rollText->GetLocalPosition().x; };
  EXPECT_EQ(text(), "A***n had redeemed $10");
  float before = x();
  Frames(10);
  // The step is counted in frames, not in time: ten frames move the text ten units to the left.
  EXPECT_FLOAT_EQ(x(), before - 10);
  Frames(20);
  Shot("shop");

  const float rollWidth = roll.roll->rectTransform().size().x;
  std::vector<std::string> seen = {text()};
  for (int round = 0; round < 3; ++round) {
    // Just short of the far end: the next frames carry it past and bring it back from the right.
    const float end = -(rollWidth + roll.rollText->rectTransform().size().x + 400);
    // From end + 2.5, two frames at one unit each reach end + 0.5, still short, so the text is
    // unchanged. The third reaches end - 0.5, which is past the end, and the text starts again at
    // 500 with the next entry. The half unit keeps it from ever landing exactly on the end.
    roll.rollText->SetLocalPosition(engine::Vec2{end + 2.5f, 0});
    Frames(2);
    EXPECT_EQ(text(), seen.back());
    Frames(1);
    EXPECT_FLOAT_EQ(x(), 500);
    seen.push_back(text());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"A***n had redeemed $10", "B***o had redeemed $20", "A***n had redeemed $10",
                                            "B***o had redeemed $20"}));
}

TEST_F(RecordsRollTest, AnEmptyOrFailedRollLeavesTheTickerEmpty) {
  // Three ways to have no winners: an empty list, a server error, and a body that is an array
  // where an object is expected. Each one opens the shop anew.
  for (auto [status, body] : std::vector<std::pair<int, std::string>>{{200, Winners({})}, {500, "{}"}, {200, "[]"}}) {
    Answer("exchange/leaderboard", status, body);
    auto* shop = Shop();
    size_t asked = SeenAt("exchange/leaderboard").size();
    ASSERT_TRUE(Until([&] { return SeenAt("exchange/leaderboard").size() == asked; }));
    // Nothing appears in these cases, so there is no change to wait for; the ticker is checked
    // after a settling time instead.
    Settle(20);
    EXPECT_FALSE(shop->rollElement->rollText) << body;
    EXPECT_TRUE(shop->rollElement->roll->children.empty());
  }
}

TEST_F(RecordsRollTest, TheWinnersListPagesOnAndAnEmptyPageStillAdvances) {
  Answer("exchange/leaderboard", 200, Winners({"A***n", "B***o"}));
  auto* shop = Shop();
  shop->rollElement->MoreTap();
  ASSERT_TRUE(Until([&] { return FrontAs<RollListWindow>() && FrontAs<RollListWindow>()->items.size() == 2; }));
  auto* list = FrontAs<RollListWindow>();
  EXPECT_EQ(list->title->text->text(), "List of withdrawals");
  EXPECT_EQ(QueryLast("exchange/leaderboard").rfind("pageNum=1&pageSize=50&", 0), 0u);
  EXPECT_EQ(list->mPage, 2);
  auto& first = *list->scrollView->content->children[0];
  EXPECT_EQ(CellText(first, "Name"), "A***n");
  EXPECT_EQ(CellText(first, "Date"), "15/11/2023");
  // The amount sits one level down, inside "Layout", so CellText cannot reach it from the row.
  auto count = std::static_pointer_cast<TextElement>(first.GetElement("Layout")->GetElement("Count"));
  EXPECT_EQ(count->text->text(), "$10");
  EXPECT_TRUE(Same(count->text->color(), Default::currencyTextColor));
  Frames(30);
  Shot("roll_list");

  Answer("exchange/leaderboard", 200, Winners({}));
  bool done = false;
  list->LoadMore([&] { done = true; });
  ASSERT_TRUE(Until([&] { return done; }));
  // An empty page is still a successful one: mPage goes from 2 to 3 though no row is added, and
  // the next pull asks for page 3. Only a failure keeps the number.
  EXPECT_EQ(list->mPage, 3);
  EXPECT_EQ(list->items.size(), 2u);

  Answer("exchange/leaderboard", 200, Winners({"C***y"}));
  done = false;
  list->LoadMore([&] { done = true; });
  ASSERT_TRUE(Until([&] { return done; }));
  EXPECT_EQ(QueryLast("exchange/leaderboard").rfind("pageNum=3&", 0), 0u);
  ASSERT_EQ(list->items.size(), 3u);
  EXPECT_EQ(*list->items[2].name, "C***y");
  EXPECT_FLOAT_EQ(list->scrollView->content->size().y, 360);
  // Rows stack downwards in arrival order.
  Frames(2);
  auto& rows = list->scrollView->content->children;
  // The y axis points up, so the row that came first has the larger y.
  EXPECT_GT(rows[0]->GetGlobalPosition().y, rows[2]->GetGlobalPosition().y);

  // A refresh while a page is loading asks nothing and is done at once.
  holdAnswers = true;
  // The callback may be null; this load is only there to keep the window busy.
  list->LoadMore(nullptr);
  bool refreshed = false;
  size_t asked = SeenAt("exchange/leaderboard").size();
  list->LoadNew([&] { refreshed = true; });
  EXPECT_TRUE(refreshed);
  holdAnswers = false;
  ASSERT_TRUE(Until([&] { return !list->isLoading; }));
  // The held request may be recorded before or after `asked` is read, so one more than that count
  // is allowed.
  EXPECT_LE(SeenAt("exchange/leaderboard").size(), asked + 1);
}

}  // namespace
