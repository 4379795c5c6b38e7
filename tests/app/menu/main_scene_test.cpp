// The main menu: which buttons exist, what it does on entry, and leaving the app.
#include <chrono>
#include <thread>

#include "app/frame/menu/quit_window.h"
#include "app/frame/menu/splash_scene.h"
#include "app/prizes/lottery_scene.h"
#include "app/prizes/prize_scenes.h"
#include "app/prizes/slot_machine_scene.h"
#include "tests/app/menu/front_door_fixture.h"

namespace frontdoortest {
namespace {

using app::MainScene;

// Opens the menu as a signed-in player with uid 42, the same uid the fixture's login answer gives.
// inviter is true by default, which keeps the invitation window out of tests that are not about
// it.
class MainSceneTest : public FrontDoorTest {
 protected:
  void SetUp() override {
    FrontDoorTest::SetUp();
    KnowServerKey();
    app::User::only().uid = 42;
    app::User::only().inviter = true;
  }
  // Each call creates another scene named "MainScene", makes it active and runs one frame, so
  // calling it again stands for a fresh entry to the menu. Flags read on entry must be set
  // beforehand.
  MainScene* OpenMenu() { return Open<MainScene>("MainScene"); }
};

TEST_F(MainSceneTest, TheButtonsFollowTheConditions) {
  struct Case {
    bool limitAd, limitShop, inviter, promo;
    bool offerwall, shop, promoButton;
    int rowButtons;
  };
  // The offerwall needs ads unlimited; the shop and the slot machine need both the shop unlimited
  // and inviter set. A full row has 5 buttons and each of these two conditions costs it one, so
  // the fifth case gives 5 - 1 - 1 = 3. The promotion is not counted in the row: the last case has
  // it and still 5.
  const Case cases[] = {
      {false, false, true, false, true, true, false, 5},   {true, false, true, false, false, true, false, 4},
      {false, true, true, false, true, false, false, 4},   {false, false, false, false, true, false, false, 4},
      {true, true, false, true, false, false, true, 3},    {false, false, true, true, true, true, true, 5},
  };
  for (const Case& c : cases) {
    app::User::only().limitAd = c.limitAd;
    app::User::only().limitShop = c.limitShop;
    app::User::only().inviter = c.inviter;
    // Some cases clear inviter, which would otherwise call for the invitation window on entry.
    app::MainScene::didShowInvitationWindow = true;
    app::GlobalConfig::promoApp = c.promo ? "https://apps.example/knives" : "";
    app::GlobalConfig::promoIcon = c.promo ? "http://127.0.0.1:9/icon.png" : "";
    auto* menu = OpenMenu();
    std::string what = std::to_string(c.limitAd) + std::to_string(c.limitShop) + std::to_string(c.inviter) +
                       std::to_string(c.promo);
    EXPECT_EQ(menu->offerwallBtn != nullptr, c.offerwall) << what;
    EXPECT_EQ(menu->shopBtn != nullptr, c.shop) << what;
    EXPECT_EQ(menu->slotMachineBtn != nullptr, c.shop) << what;
    EXPECT_EQ(menu->promoBtn != nullptr, c.promoButton) << what;
    EXPECT_EQ(static_cast<int>(menu->layout->children.size()), c.rowButtons) << what;
    EXPECT_EQ(menu->layout->children.front()->name(), "Lottery");
    EXPECT_FALSE(menu->backButton->active());
    EXPECT_TRUE(menu->currency->active());
  }
  // A promotion whose icon is not a web address shows no button.
  app::GlobalConfig::promoApp = "https://apps.example/knives";
  // Only the icon's scheme is wrong; the target address is valid, so the icon alone must suppress
  // the button.
  app::GlobalConfig::promoIcon = "file:///tmp/icon.png";
  EXPECT_EQ(OpenMenu()->promoBtn, nullptr);
}

TEST_F(MainSceneTest, TheChosenKnifeIsShown) {
  // Index 0 has a picture named by word and not by number, so it is checked apart from the
  // numbered ones.
  EXPECT_EQ(MainScene::WeaponPicture(0), "Textures/Weapons/default");
  EXPECT_EQ(MainScene::WeaponPicture(7), "Textures/Weapons/7");
  app::GlobalSettings::weaponIndex = 7;
  auto* menu = OpenMenu();
  EXPECT_EQ(menu->weaponImage->image->sprite()->name(), "Textures/Weapons/7");
}

TEST_F(MainSceneTest, EntryStoresTheRoundRewardAndAsksForTheFiveThings) {
  // Differs from the fixture's usual 100, so seeing 135 proves that this answer was stored.
  Answer("reward/level_up_not_ad_reward_num", 200, "135");
  OpenMenu();
  ASSERT_TRUE(Until([] { return app::UserConfig::universalCurrency == 135; }));
  for (const char* path : {"reward/level_up_not_ad_reward_num", "new/checkIn/status", "reward_pool/get_reward_pool_info",
                           "get_messages", "user_prop/get_slot_machine_reward_list"})
    EXPECT_TRUE(Until([&] { return SeenAt(path).size() == 1; })) << path;
  auto query = SeenAt("get_messages")[0].target;
  EXPECT_NE(query.find("pageNum=1&pageSize=100&uid=42"), std::string::npos) << query;
}

TEST_F(MainSceneTest, AFailedRoundRewardLeavesTheLastOne) {
  // A value that neither the fixture nor the failed answer contains, so any overwrite shows up.
  app::UserConfig::universalCurrency = 80;
  Answer("reward/level_up_not_ad_reward_num", 500, "{}");
  OpenMenu();
  ASSERT_TRUE(Until([&] { return SeenAt("reward/level_up_not_ad_reward_num").size() == 1; }));
  // The server having seen the request does not mean the client has handled the failure; settle
  // before checking that nothing changed.
  Settle();
  EXPECT_EQ(app::UserConfig::universalCurrency, 80);
  EXPECT_EQ(ActiveScene(), "MainScene");
}

// Three entries in sequence. An inviter sees no window and the once-per-run flag stays unset, so
// it is still available when inviter turns false. The second entry shows the window and sets the
// flag, and the third finds it set.
TEST_F(MainSceneTest, TheInvitationWindowComesOncePerRunAndNeverForAnInvitedPlayer) {
  int shown = 0;
  app::MenuHooks::invitationWindow = [&](app::MyScene& menu) {
    EXPECT_NE(dynamic_cast<MainScene*>(&menu), nullptr);
    ++shown;
  };
  app::User::only().inviter = true;
  OpenMenu();
  EXPECT_FALSE(MainScene::didShowInvitationWindow);
  EXPECT_EQ(shown, 0);
  app::User::only().inviter = false;
  OpenMenu();
  EXPECT_TRUE(MainScene::didShowInvitationWindow);
  EXPECT_EQ(shown, 1);
  OpenMenu();
  EXPECT_EQ(shown, 1);
}

// The fixture leaves the window hook null, so the entry that would open the window logs a line
// instead. No window may be left in front, and Play must still take the tap.
TEST_F(MainSceneTest, AnEntryWindowNotBuiltIntoTheAppIsLoggedAndTheMenuStaysUsable) {
  engine::LogCapture log;
  app::User::only().inviter = false;
  auto* menu = OpenMenu();
  EXPECT_EQ(log.Count("Invitation window is not built into this app yet"), 1);
  EXPECT_EQ(FrontWindow(), "");
  Tap(menu->playBtn);
  EXPECT_EQ(ActiveScene(), "GameScene");
}

TEST_F(MainSceneTest, TheBettingSuggestionNeedsMoreThanTheMinimumAfterAGame) {
  struct Case {
    int32_t balance;
    bool fromGame;
    bool offered;
  };
  // The comparison with the minimum of 100 is strict: a balance of 100 gets no offer and 101 does.
  // A large balance alone is not enough, since 5000 without a game before it gets none.
  const Case cases[] = {{100, true, false}, {101, true, true}, {5000, false, false}};
  app::GlobalConfig::betMinCurrency = 100;
  int offered = 0;
  app::MenuHooks::bettingSuggestion = [&](app::MyScene&) { ++offered; };
  for (const Case& c : cases) {
    offered = 0;
    app::User::only().currency = c.balance;
    app::GameScene::didBackFromGameScene = c.fromGame;
    OpenMenu();
    // The flag is consumed on every entry, whether or not an offer was made, so one game cannot
    // lead to an offer on a later entry.
    EXPECT_FALSE(app::GameScene::didBackFromGameScene);
    EXPECT_EQ(offered, c.offered ? 1 : 0) << c.balance;
  }
}

TEST_F(MainSceneTest, TheCheckinWindowOpensOnlyWhenTodayIsNotCollected) {
  struct Case {
    int status;
    const char* answer;
    bool shown;
  };
  const Case cases[] = {{200, R"({"checkIn":0,"days":2})", true},
                        {200, R"({"checkIn":1,"days":3})", false},
                        {500, "{}", false}};
  for (const Case& c : cases) {
    // Starts each case as already collected, so a window can only result from the answer given in
    // that case.
    app::UserConfig::checkinToday = true;
    Answer("new/checkIn/status", c.status, c.answer);
    int shown = 0;
    app::MenuHooks::checkinWindow = [&](app::MyScene& menu) {
      EXPECT_NE(dynamic_cast<MainScene*>(&menu), nullptr);
      ++shown;
    };
    // The server's record keeps growing across the cases, so the wait is for one more request than
    // before, not for a fixed count.
    size_t asked = SeenAt("new/checkIn/status").size();
    OpenMenu();
    ASSERT_TRUE(Until([&] { return SeenAt("new/checkIn/status").size() > asked; })) << c.answer;
    Settle();
    EXPECT_EQ(shown, c.shown ? 1 : 0) << c.answer;
  }
}

TEST_F(MainSceneTest, TheSlotMachinePiecesComeFromTheMenusEntry) {
  // The pieces are static and would carry over from another test, so they are emptied here and
  // again at the end.
  app::SlotMachineScene::onlinePieces.clear();
  Answer("user_prop/get_slot_machine_reward_list", 200,
         R"([{"propCode":"P1","name":"Headphones","state":"waiting","fragmentPrice":10,"maxFragmentNum":50,"currentFragmentNum":3},
             {"propCode":"P2","name":"Card","state":"lottery","fragmentPrice":5,"maxFragmentNum":20,"currentFragmentNum":20}])");
  OpenMenu();
  ASSERT_TRUE(Until([] { return app::SlotMachineScene::onlinePieces.size() == 2; }));
  EXPECT_EQ(app::SlotMachineScene::onlinePieces[0]->code, "P1");
  EXPECT_EQ(app::SlotMachineScene::onlinePieces[1]->current, 20);
  // A failed answer keeps the pieces the player last saw.
  Answer("user_prop/get_slot_machine_reward_list", 500, "{}");
  // Counted before the second entry, so the wait below cannot be satisfied by the first entry's
  // request.
  size_t asked = SeenAt("user_prop/get_slot_machine_reward_list").size();
  OpenMenu();
  ASSERT_TRUE(Until([&] { return SeenAt("user_prop/get_slot_machine_reward_list").size() > asked; }));
  Settle();
  EXPECT_EQ(app::SlotMachineScene::onlinePieces.size(), 2u);
  app::SlotMachineScene::onlinePieces.clear();
}

TEST_F(MainSceneTest, AFeatureSceneBackWithAdAsksForAnInterstitialAboutOneEntryInFifteen) {
  // The presenter holds each ad, so every request the menu makes can be seen and closed.
  app::Bridge::SetAdPresenter(true);
  // Opens the menu count times and returns how many entries asked for an ad. The flag is set anew
  // each time because the menu clears it on entry.
  auto entries = [&](bool backWithAd, int count) {
    int asked = 0;
    for (int i = 0; i < count; ++i) {
      app::MenuReturn::didBackWithAd = backWithAd;
      OpenMenu();
      EXPECT_FALSE(app::MenuReturn::didBackWithAd);
      if (auto ad = app::Bridge::PendingAd()) {
        EXPECT_EQ(ad->mode, app::Bridge::AdMode::InterstitialVideo);
        // The ad must be finished here, or it would still be pending on the next entry and be
        // counted twice.
        app::Bridge::FinishAd(ad->id, true);
        ++asked;
      }
    }
    return asked;
  };
  // A fixed seed makes the draws, and so the count, the same on every run.
  engine::RandomGenerator::SetRunSeed(7);
  int asked = entries(true, 90);
  // One in 15 of 90 is 6; a menu that always or never asks is far outside.
  EXPECT_GE(asked, 1);
  // The upper bound is three times the expected 6, which leaves room for chance but not for a menu
  // that asks on each entry.
  EXPECT_LE(asked, 18);
  // Without the flag not even one of 30 entries may ask, so the draw applies only after a return
  // marked for an ad.
  EXPECT_EQ(entries(false, 30), 0);
  app::Bridge::SetAdPresenter(false);
}

TEST_F(MainSceneTest, BackAsksBeforeLeavingTheApp) {
  auto* menu = OpenMenu();
  app::MyScene::BackButtonDidTap();
  Frames(1);
  ASSERT_EQ(FrontWindow(), app::QuitWindow::kId);
  auto quit = std::static_pointer_cast<app::QuitWindow>(menu->container->FrontWindow());
  EXPECT_EQ(quit->title->text->text(), "Quit The Game?");
  // The window is still popping in after one frame. The tap is aimed at the button's place on
  // screen, so the animation has to finish first.
  PopIn();
  Tap(quit->cancelButton);
  EXPECT_EQ(FrontWindow(), "");
  EXPECT_FALSE(app::Bridge::ExitRequested());
  app::MyScene::BackButtonDidTap();
  Frames(1);
  // Cancel closed the first window, so the second press made a new one and the pointer has to be
  // fetched again.
  quit = std::static_pointer_cast<app::QuitWindow>(menu->container->FrontWindow());
  PopIn();
  Tap(quit->okButton);
  Frames(2);
  EXPECT_TRUE(app::Bridge::ExitRequested());
}

TEST_F(MainSceneTest, FeatureButtonsChangeSceneByNameAndUnbuiltOnesOpenNothing) {
  engine::LogCapture log;
  auto* menu = OpenMenu();
  Frames(1);
  // No builder is registered for the lottery here, so the tap is logged, the lookup by name fails
  // with a log line and the menu stays active. That is why the shop button can still be tapped
  // afterwards.
  Tap(menu->lotteryBtn);
  EXPECT_EQ(log.Count("Lottery button tap"), 1);
  EXPECT_EQ(ActiveScene(), "MainScene");
  EXPECT_EQ(log.Count("Scene not found LotteryScene"), 1);

  class FakeShop : public app::RootScene {};
  // The shop's name gets a builder before the tap, so the same kind of button now leads to a scene
  // change.
  app::RootScene::RegisterScene("ShopScene", [](app::RootScene& from) { from.ChangeScene<FakeShop>("ShopScene"); });
  Tap(menu->shopBtn);
  EXPECT_EQ(log.Count("Shop button tap"), 1);
  EXPECT_EQ(ActiveScene(), "ShopScene");
}

TEST_F(MainSceneTest, TheLotteryOpensFromTheMenuAndItsBackCountsForTheInterstitial) {
  app::RegisterPrizeScenes();
  app::RegisterMenuScenes();
  // The menu's builder is wrapped to see the flag the lottery leaves for it.
  bool flagOnReturn = false;
  // Has to come after RegisterMenuScenes, so that this builder takes the place of the menu's own.
  // It reads the flag before ChangeScene, because the new menu clears it on entry.
  app::RootScene::RegisterScene("MainScene", [&](app::RootScene& from) {
    flagOnReturn = app::MenuReturn::didBackWithAd;
    from.ChangeScene<MainScene>("MainScene");
  });
  auto* menu = OpenMenu();
  Frames(1);
  Tap(menu->lotteryBtn);
  ASSERT_EQ(ActiveScene(), "LotteryScene");
  auto* lottery = Current<app::LotteryScene>();
  ASSERT_NE(lottery, nullptr);
  lottery->BackTap();
  Frames(2);
  EXPECT_EQ(ActiveScene(), "MainScene");
  EXPECT_TRUE(flagOnReturn);
  EXPECT_FALSE(app::MenuReturn::didBackWithAd);  // the menu took it
  // This static hook belongs to the lottery and would outlive the test, so it is cleared.
  app::LotteryScene::onBackToMain = nullptr;
}

// The check-in status may come back after the player has already tapped Play: the menu is
// unloading then, and a window opened on it would hang, unparented, in the game scene.
TEST_F(MainSceneTest, ACheckinAnswerAfterLeavingTheMenuOpensNoWindow) {
  app::UserConfig::checkinToday = false;
  Answer("new/checkIn/status", 200, R"({"checkIn":0,"days":2})");
  int built = 0;
  app::MenuHooks::checkinWindow = [&](app::MyScene&) { ++built; };
  // Holds the check-in answer so that the test decides when it lands, which is after the menu has
  // been left.
  HoldAnswersAt("new/checkIn/status", true);
  auto* menu = OpenMenu();
  ASSERT_TRUE(Until([&] { return !SeenAt("new/checkIn/status").empty(); }));
  // Play in this frame; the answer lands at the start of the next, while the menu still unloads.
  menu->ChangeScene<app::GameScene>("GameScene");
  ASSERT_EQ(ActiveScene(), "GameScene");
  // The baseline is taken after the change of scene. A window opened by the late answer without a
  // parent would add a root node to the game scene.
  size_t rootNodes = scenes().activeScene()->rootNodes().size();
  HoldAnswersAt("new/checkIn/status", false);
  // No frame runs during the sleep. The released answer has time to arrive and is then handled by
  // the first frame of Settle, while the menu is still unloading.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Settle();
  EXPECT_EQ(built, 0);
  EXPECT_EQ(scenes().activeScene()->rootNodes().size(), rootNodes);
}

// Whatever still asks a left scene for a window gets none, and the window's nodes go with it.
TEST_F(MainSceneTest, AWindowForASceneAlreadyLeftIsDestroyedAtOnce) {
  // A scene that has been left lives on until the end of the frame, with IsClosing() true. In that
  // gap LoadWindow must destroy the window's nodes at once and keep no reference to the window.
  auto* menu = OpenMenu();
  EXPECT_FALSE(menu->IsClosing());
  menu->ChangeScene<app::GameScene>("GameScene");  // the menu unloads at the end of the frame
  ASSERT_EQ(ActiveScene(), "GameScene");
  ASSERT_TRUE(menu->IsClosing());
  size_t rootNodes = scenes().activeScene()->rootNodes().size();
  auto late = std::make_shared<app::QuitWindow>("Leave?");
  std::weak_ptr<app::QuitWindow> gone = late;
  menu->LoadWindow(late);
  EXPECT_TRUE(late->gameObject->destroyed());
  // Drops the test's own reference, so an expired weak pointer proves that the closing scene holds
  // no other.
  late.reset();
  EXPECT_TRUE(gone.expired());
  EXPECT_EQ(scenes().activeScene()->rootNodes().size(), rootNodes);
}

TEST_F(MainSceneTest, PlayOpensTheGameAndTheGameComesBackToTheMenu) {
  // The game may not include the menu's headers under the layer rules, so its way back goes by
  // name and needs a builder registered for "MainScene".
  app::RootScene::RegisterScene("MainScene", [](app::RootScene& from) { from.ChangeScene<MainScene>("MainScene"); });
  auto* menu = OpenMenu();
  Frames(1);
  Tap(menu->playBtn);
  ASSERT_EQ(ActiveScene(), "GameScene");
  auto* game = Current<app::GameScene>();
  ASSERT_NE(game, nullptr);
  game->BackTap();
  Frames(2);
  EXPECT_EQ(ActiveScene(), "MainScene");
  EXPECT_FALSE(app::GameScene::didBackFromGameScene);  // the menu took it
}

}  // namespace
}  // namespace frontdoortest
