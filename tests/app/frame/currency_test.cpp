#include <gtest/gtest.h>

#include "app/frame/currency_behaviour.h"
#include "app/frame/currency_element.h"
#include "app/net/client.h"
#include "app/net/user.h"
#include "tests/engine/core/engine_fixture.h"

namespace {

using app::CurrencyBehaviour;
using app::CurrencyElement;
using app::User;

class CurrencyTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    User::ResetForTests();
  }
};

TEST_F(CurrencyTest, BalanceText) {
  struct Case {
    int32_t value;
    const char* text;
  } cases[] = {{0, "0"},         {100000, "100000"},       {100001, "100K"},   {1234567, "1234K"},
               {100000000, "100000K"}, {100000001, "100M"}, {-5, "-5"},       {-200000, "-200000"}};
  for (auto& c : cases) EXPECT_EQ(CurrencyElement::GetCurrencyText(c.value), c.text) << c.value;
}

TEST_F(CurrencyTest, EveryBadgeCountsOver180FramesWithOneSound) {
  User::only().currency = 1000;
  auto a = CurrencyElement::Create();
  auto b = CurrencyElement::Create();
  EXPECT_EQ(a->countText(), "1000");
  ASSERT_EQ(CurrencyBehaviour::activeCurrencys.size(), 2u);
  loop().RunHeadlessFrames(1);

  int sounds = CurrencyBehaviour::winSoundRequests;
  app::Client::UpdateCurrency(app::Json{{"variation", 50}, {"currentAmount", 1050}}, true);
  EXPECT_EQ(CurrencyBehaviour::winSoundRequests, sounds + 1);
  std::vector<std::string> shown;
  for (int frame = 1; frame <= 181; ++frame) {
    loop().RunHeadlessFrames(1);
    shown.push_back(a->countText());
    EXPECT_EQ(b->countText(), a->countText()) << frame;
  }
  EXPECT_EQ(shown[0], "1000");
  EXPECT_EQ(shown[89], "1025");
  EXPECT_EQ(shown[178], "1049");
  EXPECT_EQ(shown[179], "1050");
  EXPECT_EQ(shown[180], "1050");
  EXPECT_FALSE(a->behaviour->mAniTrigger);
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_LE(std::stoi(shown[i - 1]), std::stoi(shown[i]));
}

TEST_F(CurrencyTest, DecreaseCountsDownSilentlyAndRestartsFromTheLatestChange) {
  User::only().currency = 500;
  auto a = CurrencyElement::Create();
  loop().RunHeadlessFrames(1);
  int sounds = CurrencyBehaviour::winSoundRequests;
  app::Client::UpdateCurrency(app::Json{{"variation", -100}, {"currentAmount", 400}}, true);
  EXPECT_EQ(CurrencyBehaviour::winSoundRequests, sounds);
  loop().RunHeadlessFrames(90);
  EXPECT_NEAR(std::stoi(a->countText()), 450, 1);  // halfway down
  // A new change mid-count counts from the balance before that change.
  app::Client::UpdateCurrency(app::Json{{"variation", 200}, {"currentAmount", 600}}, true);
  loop().RunHeadlessFrames(1);
  EXPECT_EQ(a->countText(), "401");
  loop().RunHeadlessFrames(179);
  EXPECT_EQ(a->countText(), "600");
}

TEST_F(CurrencyTest, HiddenBadgesWaitAndDestroyedOnesLeave) {
  User::only().currency = 10;
  auto a = CurrencyElement::Create();
  a->node().SetActive(false);
  app::Client::UpdateCurrency(app::Json{{"variation", 90}, {"currentAmount", 100}}, true);
  loop().RunHeadlessFrames(200);
  EXPECT_EQ(a->countText(), "10");
  a->node().SetActive(true);
  loop().RunHeadlessFrames(1);
  EXPECT_EQ(a->countText(), "10");
  loop().RunHeadlessFrames(179);
  EXPECT_EQ(a->countText(), "100");

  a->node().DestroyNow();
  loop().RunHeadlessFrames(1);
  EXPECT_TRUE(CurrencyBehaviour::activeCurrencys.empty());
  app::Client::UpdateCurrency(app::Json{{"variation", 1}, {"currentAmount", 101}}, true);  // no badge: no crash
}

}  // namespace
