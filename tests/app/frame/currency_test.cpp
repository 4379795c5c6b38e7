/*
 * Checks the balance badge: how it shortens numbers, what it is built from, and how it counts from
 * the old balance to the new one. The tests set the user's balance, build badges, send changes
 * through Client::UpdateCurrency as a server reply would, and step frames one by one to read the
 * text shown. A count takes 180 frames and begins at the balance before the change. The win sound
 * is checked through the list of sounds played on the global audio source.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/frame/currency_behaviour.h"
#include "app/frame/currency_element.h"
#include "app/frame/lower_room_hooks.h"
#include "app/frame/root_scene.h"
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
    // The user is a single shared object, so it is loaded afresh here; a balance set by an earlier
    // test would otherwise carry over.
    User::only() = User::FromStore();
    root = std::make_shared<app::RootElement>("Root");
    global = engine::Node::Create("GlobalObject");
    app::RootScene::globalObject = global;
    app::RootScene::globalAudioSource = global->AddComponent<engine::AudioSource>();
    app::FillLowerRoomHooks();
  }
  void TearDown() override {
    // The scene globals are static and outlive the test, so they are cleared before the engine
    // that owns the nodes is torn down.
    app::RootScene::globalObject.reset();
    app::RootScene::globalAudioSource = nullptr;
    EngineTest::TearDown();
  }
  int WinSounds() const {
    // The list covers the whole test, so the result is a running total and not the sounds since
    // the last call.
    const auto& played = app::RootScene::globalAudioSource->played();
    return static_cast<int>(std::count(played.begin(), played.end(), "Sounds/win"));
  }
  // A badge on a root element, as a scene holds it.
  std::shared_ptr<CurrencyElement> Badge() {
    auto badge = std::make_shared<CurrencyElement>();
    badge->SetParent(*root);
    return badge;
  }
  static std::string Shown(const std::shared_ptr<CurrencyElement>& e) { return e->count->text->text(); }
  engine::NodePtr global;
  std::shared_ptr<app::RootElement> root;
};

// Shortening starts just above 100000 and cuts off instead of rounding: 1234567 gives 1234K. The
// step to M comes just above 100000000. Negative balances are never shortened in these cases,
// whatever their size.
TEST_F(CurrencyTest, BalanceText) {
  struct Case {
    int32_t value;
    const char* text;
  } cases[] = {{0, "0"},         {100000, "100000"},       {100001, "100K"},   {1234567, "1234K"},
               {100000000, "100000K"}, {100000001, "100M"}, {-5, "-5"},       {-200000, "-200000"}};
  for (auto& c : cases) EXPECT_EQ(CurrencyElement::GetCurrencyText(c.value), c.text) << c.value;
}

TEST_F(CurrencyTest, BadgeTree) {
  // Set before the badge is built, because a new badge takes its text from the user's balance at
  // once, without a frame having run.
  User::only().currency = 123456;
  auto badge = Badge();
  EXPECT_EQ(badge->gameObject->name(), "Currency Indicator");
  EXPECT_EQ(badge->size().x, 360);
  EXPECT_EQ(badge->size().y, 84);
  ASSERT_TRUE(badge->GetElement("Bg"));
  ASSERT_TRUE(badge->GetElement("Currency"));
  ASSERT_TRUE(badge->GetElement("Count"));
  EXPECT_EQ(Shown(badge), "123K");
  EXPECT_EQ(badge->count->text->fontSize(), 48);
  EXPECT_EQ(badge->behaviour->mElement, badge.get());
  EXPECT_EQ(badge->gameObject->GetComponent<CurrencyBehaviour>(), badge->behaviour);
}

TEST_F(CurrencyTest, EveryBadgeCountsOver180FramesWithOneSound) {
  User::only().currency = 1000;
  auto a = Badge();
  auto b = Badge();
  EXPECT_EQ(Shown(a), "1000");
  ASSERT_EQ(CurrencyBehaviour::activeCurrencys.size(), 2u);
  loop().RunHeadlessFrames(1);

  app::Client::UpdateCurrency(app::Json{{"variation", 50}, {"currentAmount", 1050}}, true);
  EXPECT_EQ(WinSounds(), 1);
  std::vector<std::string> shown;
  for (int frame = 1; frame <= 181; ++frame) {
    loop().RunHeadlessFrames(1);
    shown.push_back(Shown(a));
    EXPECT_EQ(Shown(b), Shown(a)) << frame;
  }
  // Index i holds frame i + 1. The shown value is 1000 + 50 * frame / 180, cut to a whole number:
  // frame 90 gives 1025, frame 179 gives 1049.7 and so 1049, and frame 180 reaches 1050.
  EXPECT_EQ(shown[0], "1000");
  EXPECT_EQ(shown[89], "1025");
  EXPECT_EQ(shown[178], "1049");
  EXPECT_EQ(shown[179], "1050");
  EXPECT_EQ(shown[180], "1050");
  EXPECT_FALSE(a->behaviour->mAniTrigger);
  // The count must never step back. Reading the texts as numbers works because balances this small
  // carry no K.
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_LE(std::stoi(shown[i - 1]), std::stoi(shown[i]));
}

TEST_F(CurrencyTest, DecreaseCountsDownSilentlyAndRestartsFromTheLatestChange) {
  User::only().currency = 500;
  auto a = Badge();
  loop().RunHeadlessFrames(1);
  app::Client::UpdateCurrency(app::Json{{"variation", -100}, {"currentAmount", 400}}, true);
  EXPECT_EQ(WinSounds(), 0);
  loop().RunHeadlessFrames(90);
  EXPECT_NEAR(std::stoi(Shown(a)), 450, 1);  // halfway down
  // A new change mid-count counts from the balance before that change.
  app::Client::UpdateCurrency(app::Json{{"variation", 200}, {"currentAmount", 600}}, true);
  loop().RunHeadlessFrames(1);
  // The new count starts at 600 - 200 = 400 and not at the 450 on display; its first frame adds
  // 200 / 180, which shows as 401.
  EXPECT_EQ(Shown(a), "401");
  loop().RunHeadlessFrames(179);
  EXPECT_EQ(Shown(a), "600");
  // Without display refresh nothing counts.
  app::Client::UpdateCurrency(app::Json{{"variation", 5}, {"currentAmount", 605}}, false);
  loop().RunHeadlessFrames(200);
  EXPECT_EQ(Shown(a), "600");
  // Only the gain of 200 made a sound; the loss and the change without display refresh added none.
  EXPECT_EQ(WinSounds(), 1);
}

TEST_F(CurrencyTest, HiddenBadgesWaitAndDestroyedOnesLeave) {
  User::only().currency = 10;
  auto a = Badge();
  a->SetActive(false);
  app::Client::UpdateCurrency(app::Json{{"variation", 90}, {"currentAmount", 100}}, true);
  // More than the 180 frames of a full count, so a hidden badge that went on counting would
  // already show 100.
  loop().RunHeadlessFrames(200);
  EXPECT_EQ(Shown(a), "10");
  a->SetActive(true);
  loop().RunHeadlessFrames(1);
  // The count begins only once the badge is visible: its first frame gives 10 + 90 / 180 = 10.5,
  // shown as 10, and 179 more frames complete it.
  EXPECT_EQ(Shown(a), "10");
  loop().RunHeadlessFrames(179);
  EXPECT_EQ(Shown(a), "100");

  a->gameObject->DestroyNow();
  loop().RunHeadlessFrames(1);
  EXPECT_TRUE(CurrencyBehaviour::activeCurrencys.empty());
  app::Client::UpdateCurrency(app::Json{{"variation", 1}, {"currentAmount", 101}}, true);  // no badge: no crash
}

}  // namespace
