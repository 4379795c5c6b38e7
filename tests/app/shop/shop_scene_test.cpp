// The shop's grid and region picker, headless against a stand-in server.
#include "app/frame/menu_return.h"
#include "app/shop/shop_element.h"
#include "tests/app/shop/shop_fixture.h"

using namespace app;

namespace {

using shoptest::CardJson;

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class ShopSceneTest : public shoptest::ShopTest {};

// The short form starts at exactly 10,000,000, which shows as 10000K, while 9,999,999 is still
// written in full. The division by 1000 drops the remainder instead of rounding, so 12,345,678
// becomes 12345K and not 12346K.
TEST_F(ShopSceneTest, CostsAboveTenMillionShowInThousandsAndFiveCardsMakeThreeRows) {
  Answer("reward/list", 200,
         "[" + CardJson(1, "Amazon Gift Card", 12345678) + "," + CardJson(2, "Paypal Card", 9999999) + "," +
             CardJson(3, "Google Play", 10000000) + "," + CardJson(4, "Store Card", 20000, 25) + "," +
             CardJson(5, "Amazon Gift Card", 0) + "]");
  auto* shop = OpenShop(5);
  EXPECT_EQ(shop->currentNation->text->text(), "United States");
  // Asserted rather than expected, because the loops below index five cards.
  ASSERT_EQ(shop->cards.size(), 5u);
  const char* costs[] = {"12345K", "9999999", "10000K", "20000", "0"};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(shop->cards[i]->cost->text->text(), costs[i]) << i;
  EXPECT_EQ(shop->cards[3]->title->text->text(), "USD $25");
  EXPECT_EQ(shop->cards[3]->shadowTitle->text->text(), "USD $25");
  // Pictures by brand; anything else takes the third picture.
  const char* brands[] = {"amazon", "paypal", "google", "google", "amazon"};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(shop->cards[i]->image->sprite() ? shop->cards[i]->image->sprite()->name() : "",
              std::string("Textures/shop_card_") + brands[i])
        << i;
    EXPECT_EQ(shop->cards[i]->buyButton->image->sprite()->name(), std::string("Textures/shop_button_") + brands[i]);
  }
  // Each row takes a cell height and a gap, the last row included: 3 x (549 + 90) = 1917. An odd
  // card still costs a whole row.
  EXPECT_FLOAT_EQ(shop->scrollView->content->size().y, 1917);
  // The grid lays its cells out two by two, at the cell size.
  engine::Vec2 first = shop->cards[0]->GetGlobalPosition(), second = shop->cards[1]->GetGlobalPosition(),
               third = shop->cards[2]->GetGlobalPosition();
  EXPECT_NEAR(second.x - first.x, 489 + 40, 0.5);
  // Y grows upwards, so the row below has the smaller y and the difference is positive.
  EXPECT_NEAR(first.y - third.y, 549 + 90, 0.5);
  EXPECT_NEAR(shop->cards[0]->rectTransform().size().x, 489, 0.5);

  // One card less, two rows; none, no height.
  Answer("reward/list", 200, "[" + CardJson(1, "A", 1) + "," + CardJson(2, "B", 2) + "," + CardJson(3, "C", 3) + "," +
                                 CardJson(4, "D", 4) + "]");
  shop->ChangeArea("Brazil");
  ASSERT_TRUE(Until([&] { return shop->cards.size() == 4; }));
  EXPECT_FLOAT_EQ(shop->scrollView->content->size().y, 1278);
  Answer("reward/list", 200, "[]");
  shop->ChangeArea("Indonesia");
  ASSERT_TRUE(Until([&] { return shop->cards.empty(); }));
  EXPECT_FLOAT_EQ(shop->scrollView->content->size().y, 0);
  Frames(2);
  // Counts the nodes under the content rather than the shop's own card list, so cells left behind
  // in the scene would show up here.
  EXPECT_EQ(shop->scrollView->content->gameObject->children().size(), 0u);
}

TEST_F(ShopSceneTest, ARegionWhoseListFailsKeepsThePreviousCardsUnderItsName) {
  Answer("reward/list", 200, "[" + CardJson(1, "Amazon Gift Card", 20000) + "," + CardJson(2, "Paypal", 30000) + "]");
  auto* shop = OpenShop(2);
  Answer("reward/list", 500, R"({"code":"SERVER.ERROR"})");
  shop->ChangeArea("Brazil");
  // The cards do not change on a failure, so there is nothing on screen to wait for. The test
  // waits for the second request instead, the first being the one from opening the shop, and then
  // settles so that the refusal can be handled.
  ASSERT_TRUE(Until([&] { return SeenAt("reward/list").size() == 2; }));
  Settle(20);
  EXPECT_EQ(shop->currentNation->text->text(), "Brazil");
  ASSERT_EQ(shop->cards.size(), 2u);
  EXPECT_EQ(shop->cards[1]->cost->text->text(), "30000");
  // Two cards fill one row, 549 + 90 = 639; the failed answer leaves the height alone as well.
  EXPECT_FLOAT_EQ(shop->scrollView->content->size().y, 639);
  EXPECT_EQ(shop->scrollView->content->gameObject->children().size(), 2u);
}

TEST_F(ShopSceneTest, TheRegionListOpensFromTheArrowAndARowPicksItsRegion) {
  Answer("reward/list", 200, "[" + CardJson(1, "Amazon Gift Card", 20000) + "]");
  auto* shop = OpenShop(1);
  EXPECT_FALSE(shop->areasLayout->active());
  ASSERT_EQ(shop->areasLayout->children.size(), 3u);
  shop->ArrowTap();
  EXPECT_TRUE(shop->areasLayout->active());
  // Rows follow the order of UserConfig::areaList as set by the fixture, so index 1 is Brazil.
  auto* brazil = shop->areasLayout->children[1]->GetComponent<engine::Button>();
  ASSERT_TRUE(brazil);
  // The answer is swapped before the tap, so the cards can only empty once the request made by the
  // row has been answered.
  Answer("reward/list", 200, "[]");
  brazil->onClick().Invoke();
  EXPECT_FALSE(shop->areasLayout->active());
  EXPECT_EQ(shop->currentNation->text->text(), "Brazil");
  ASSERT_TRUE(Until([&] { return shop->cards.empty(); }));
  // The whole object is compared, so an extra field beside the area would fail too.
  EXPECT_EQ(common::CompactJson(OpenedLast("reward/list")), R"({"area":"Brazil"})");
}

TEST_F(ShopSceneTest, BackGoesToTheMenuMarkingTheReturn) {
  Answer("reward/list", 200, "[]");
  auto* shop = OpenShop(0);
  // The flag is static and may hold a value from earlier, so it is cleared before the tap that has
  // to set it.
  MenuReturn::didBackWithAd = false;
  shop->BackTap();
  Frames(2);
  EXPECT_EQ(ActiveScene(), "MainScene");
  EXPECT_TRUE(MenuReturn::didBackWithAd);
}

}  // namespace
