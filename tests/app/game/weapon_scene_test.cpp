// The knife choice on the real scene against the stand-in server: the grid and its tiles, what
// tapping an owned and an unowned knife changes, the random purchase (a new knife, knife 0, a
// failure, a double tap), the video reward and its hourly cap, and the way back to the menu.
#include <set>

#include "app/frame/global_settings.h"
#include "app/frame/menu_return.h"
#include "app/game/weapon_scene.h"
#include "app/game/weapon_scenes.h"
#include "app/net/session_config.h"
#include "app/net/user.h"
#include "app/ui/default.h"
#include "tests/app/frame/scene_fixture.h"
#include "tests/app/game/game_scene_fixture.h"

using namespace app;

namespace {

constexpr const char* kBuy = "user_prop/buy_random_prop";
constexpr const char* kReward = "reward/real_time_reward";

// Opens the knife scene with a known balance and choice, and leaves it to each test to change
// ownership, answers or ads first. The chosen knife and the back-with-ad flag are statics that
// outlive a scene, so they are reset on both sides of a test.
class WeaponSceneTest : public gamescenetest::GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    GlobalSettings::weaponIndex = 0;
    MenuReturn::didBackWithAd = false;
    User::only().currency = 5000;
    RegisterWeaponScenes();
  }
  void TearDown() override {
    GlobalSettings::weaponIndex = 0;
    MenuReturn::didBackWithAd = false;
    GameSceneTest::TearDown();
  }
  // Builds the scene by hand instead of through ChangeScene, then runs two frames before the tiles
  // are read. Set owned knives, the chosen index and the ad limit before calling this. The scene
  // pointer is null until then, and Tile() and Preview() dereference it.
  WeaponScene* OpenWeapons() {
    engine::Scene& s = scenes().CreateScene(WeaponScene::kSceneName);
    scenes().SetActiveScene(s);
    scene = engine::Node::Create("Script", s)->AddComponent<WeaponScene>();
    Frames(2);
    return scene;
  }
  // Takes the zero-based knife index, while node names count from one: Tile(0) is "Weapon_1". An
  // index past the grid throws from at() instead of reading stray memory.
  WeaponElement& Tile(int i) { return *scene->weapons.at(static_cast<size_t>(i)); }
  static engine::Color ColorOf(const std::shared_ptr<ImageElement>& e) { return e->image->color(); }
  // Gives an empty string when the preview has no sprite, so a missing picture fails a comparison
  // instead of crashing.
  std::string Preview() { return scene->weapon->image->sprite() ? scene->weapon->image->sprite()->name() : ""; }
  WeaponScene* scene = nullptr;
};

const engine::Color kWhite{1, 1, 1, 1};
const engine::Color kShadow{0, 0, 0, 0.5f};
// Has the same RGB as kWhite and differs only in alpha, so a hidden frame is told from the chosen
// one by transparency alone.
const engine::Color kHidden{1, 1, 1, 0};
const engine::Color kDarkFrame{0, 0, 0, 0.25f};

TEST_F(WeaponSceneTest, SixteenKnivesStandInFourRowsOfFourAndOnlyKnifeZeroIsInColour) {
  OpenWeapons();
  ASSERT_EQ(scene->weapons.size(), 16u);
  // Four cells and the three gaps between them take 4 * 243 + 3 * 27 = 1053 of the 1125 width, so
  // a row of four fits.
  EXPECT_FLOAT_EQ(WeaponScene::CellSize(1125), 243);
  EXPECT_FLOAT_EQ(WeaponScene::Spacing(1125), 27);
  // Tile centres are rounded to whole pixels before they are collected, so float noise cannot turn
  // one column or row into two.
  std::set<int> xs, ys;
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(Tile(i).name(), "Weapon_" + std::to_string(i + 1));
    EXPECT_EQ(Tile(i).image, nullptr) << "the tile is drawn by its children only";
    EXPECT_EQ(Picture(Tile(i).weapon), WeaponElement::Picture(i));
    EXPECT_FLOAT_EQ(Tile(i).weapon->localEulerAngles().z, -45);
    engine::Vec2 at = scenetest::CentreOf(Tile(i));
    xs.insert(static_cast<int>(std::lround(at.x)));
    ys.insert(static_cast<int>(std::lround(at.y)));
  }
  EXPECT_EQ(xs.size(), 4u);
  EXPECT_EQ(ys.size(), 4u);
  EXPECT_EQ(Picture(Tile(0).weapon), "Textures/Weapons/default");
  EXPECT_EQ(ColorOf(Tile(0).weapon), kWhite);
  EXPECT_EQ(ColorOf(Tile(0).bg), Default::weaponBgColor);
  EXPECT_EQ(ColorOf(Tile(0).fg), kWhite) << "the chosen knife's frame";
  for (int i = 1; i < 16; ++i) {
    EXPECT_EQ(ColorOf(Tile(i).weapon), kShadow) << i;
    EXPECT_EQ(ColorOf(Tile(i).bg), Default::weaponDisabledBgColor) << i;
    EXPECT_EQ(ColorOf(Tile(i).fg), kHidden) << i;
  }
  EXPECT_EQ(Preview(), "Textures/Weapons/default");
  EXPECT_TRUE(scene->earnButton);
  EXPECT_EQ(scene->randomButton->otherTextElement->text->text(), "2000");
}

TEST_F(WeaponSceneTest, AnUnownedKnifeIsOnlyPreviewedAnOwnedOneIsThrownInTheGame) {
  // Knife 0 is not listed here, yet its tile keeps the owned background below: the default knife
  // needs no entry in the set.
  UserConfig::weapons = {3};
  OpenWeapons();
  EXPECT_EQ(ColorOf(Tile(3).weapon), kWhite) << "owned: in colour";
  // Previewing and choosing are separate states. This tap moves the preview and the frame to knife
  // 5, while weaponIndex stays at 0.
  scenetest::Tap(Tile(5));
  EXPECT_EQ(Preview(), "Textures/Weapons/5");
  EXPECT_EQ(GlobalSettings::weaponIndex, 0) << "not owned: not chosen";
  // The frame has three looks: white on an owned knife that was picked, dark on an unowned one
  // being previewed, and transparent on the rest.
  EXPECT_EQ(ColorOf(Tile(5).fg), kDarkFrame);
  EXPECT_EQ(ColorOf(Tile(5).weapon), kShadow);
  EXPECT_EQ(ColorOf(Tile(0).fg), kHidden);
  EXPECT_EQ(ColorOf(Tile(0).bg), Default::weaponBgColor) << "the chosen knife keeps its colour";

  scenetest::Tap(Tile(3));
  EXPECT_EQ(GlobalSettings::weaponIndex, 3);
  EXPECT_EQ(Preview(), "Textures/Weapons/3");
  EXPECT_EQ(ColorOf(Tile(3).fg), kWhite);
  EXPECT_EQ(ColorOf(Tile(5).fg), kHidden);

  game = scene->ChangeScene<GameScene>(GameScene::kSceneName);
  Frames(2);
  ASSERT_TRUE(game->weapon->spriteRenderer()->sprite());
  EXPECT_EQ(game->weapon->spriteRenderer()->sprite()->name(), "Textures/Weapons/3");
  EXPECT_TRUE(ThrowAndStick());
}

// One server answer to the random purchase and the state expected after it. The name becomes the
// test's suffix, so it may hold only letters, digits and underscores, and must be unique.
struct Purchase {
  const char* name;
  int status;
  const char* body;
  int32_t chosen;  // the knife chosen afterwards
  bool owned7;
};

class WeaponPurchaseTest : public WeaponSceneTest, public ::testing::WithParamInterface<Purchase> {};

TEST_P(WeaponPurchaseTest, OnlyANewKnifeIsChosen) {
  const Purchase& p = GetParam();
  UserConfig::weapons = {2};
  // Starting from knife 2 instead of 0 tells "choice unchanged" apart from "fell back to the
  // default": the knife-zero answer must leave 2 chosen.
  GlobalSettings::weaponIndex = 2;
  Answer(kBuy, p.status, p.body);
  OpenWeapons();
  scene->RandomTap();
  // The lock is taken inside RandomTap itself, before any answer, and its release is the sign that
  // the answer has been handled.
  EXPECT_TRUE(scene->mLockButtons);
  ASSERT_TRUE(Until([&] { return !scene->mLockButtons; }));
  EXPECT_EQ(GlobalSettings::weaponIndex, p.chosen);
  EXPECT_EQ(UserConfig::weapons.count(7) > 0, p.owned7);
  EXPECT_EQ(scene->mLastIndex, p.chosen);
}

// In the first row the numbers agree with the fixture: 5000 gems less the price of 2000 leaves
// 3000. The other three rows must all leave knife 2 chosen and knife 7 unowned.
INSTANTIATE_TEST_SUITE_P(
    Answers, WeaponPurchaseTest,
    ::testing::Values(
        Purchase{"NewKnife", 200,
                 R"({"propCode":"weapon_7","propNum":1,"assetVariationParam":{"variation":-2000,"currentAmount":3000}})", 7,
                 true},
        Purchase{"KnifeZero", 200, R"({"propCode":"weapon_default","propNum":1})", 2, false},
        Purchase{"NotEnoughGems", 400, R"({"code":"NOT.ENOUGH.CURRENCY","message":"not enough"})", 2, false},
        Purchase{"ServerDown", 500, "oops", 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeaponSceneTest, TwoQuickTapsOnRandomBuyOnce) {
  Answer(kBuy, 200, R"({"propCode":"weapon_4","propNum":1})");
  OpenWeapons();
  // Keeps the first purchase unanswered through both taps, so the second one meets the lock and
  // not an already finished purchase.
  holdAnswers = true;
  scenetest::Tap(*scene->randomButton);
  scenetest::Tap(*scene->randomButton);
  holdAnswers = false;
  ASSERT_TRUE(Until([&] { return !scene->mLockButtons; }));
  // Gives a stray second request time to reach the server before the count is taken.
  Settle();
  EXPECT_EQ(SeenAt(kBuy).size(), 1u);
  EXPECT_EQ(GlobalSettings::weaponIndex, 4);
}

TEST_F(WeaponSceneTest, AVideoEarnsGemsAndTheSixthInAnHourIsRefusedBeforeAnyVideo) {
  Answer(kReward, 200, R"({"variation":200,"currentAmount":5200})");
  // Four rewards are already counted, so the one earned below is the fifth and last of the hour.
  for (int i = 0; i < 4; ++i) Cooldown::only().Earn();
  OpenWeapons();
  scene->EarnTap();
  ASSERT_TRUE(Until([&] { return !scene->mLockButtons; }));
  ASSERT_EQ(SeenAt(kReward).size(), 1u);
  Json opened = OpenedAt(kReward);
  EXPECT_EQ(opened["rewardType"], "buy_weapon");
  EXPECT_EQ(opened["rewardParam"]["isAd"], true);
  // IsEarnCooldown reads the other way round from its name: true while a reward may still be
  // earned, false once the hour is used up.
  EXPECT_FALSE(Cooldown::only().IsEarnCooldown()) << "the fifth reward used the hour up";

  // Capture begins after the first tap, so that tap's log line cannot be mistaken for one from the
  // refused tap.
  engine::LogCapture log;
  scene->EarnTap();
  EXPECT_FALSE(scene->mLockButtons) << "no video asked";
  EXPECT_FALSE(log.Contains("Earn button tap"));
  Settle();
  EXPECT_EQ(SeenAt(kReward).size(), 1u);
  EXPECT_EQ(Toasts(), std::vector<std::string>{"No more ads now!"});
}

TEST_F(WeaponSceneTest, NoVideoNoRequest) {
  SetAdOutcome("noad");
  OpenWeapons();
  scene->EarnTap();
  ASSERT_TRUE(Until([&] { return !scene->mLockButtons; }));
  Settle();
  EXPECT_TRUE(SeenAt(kReward).empty());
  EXPECT_EQ(Toasts(), std::vector<std::string>{"No more ads now!"});
  EXPECT_TRUE(Cooldown::only().IsEarnCooldown());
}

TEST_F(WeaponSceneTest, VideosNotOfferedMeansNoEarnButton) {
  // Must be set before the scene opens. Both the member and the node are checked, so a button that
  // was built but not kept would also fail.
  User::only().limitAd = true;
  OpenWeapons();
  EXPECT_FALSE(scene->earnButton);
  EXPECT_EQ(scenetest::CountNodesNamed("Earn"), 0);
}

TEST_F(WeaponSceneTest, BackGoesToTheMenuMarkedForAnAd) {
  OpenWeapons();
  scene->BackTap();
  Frames(2);
  EXPECT_EQ(ActiveScene(), "MainScene");
  // Only leaving the flag set is checked here; the menu's tests cover reading and clearing it on
  // entry.
  EXPECT_TRUE(MenuReturn::didBackWithAd);
}

TEST_F(WeaponSceneTest, ReachableByNameFromAnyScene) {
  Open();
  // Goes by name and not by type, which needs the builder that RegisterWeaponScenes put in place
  // during SetUp.
  game->ChangeScene(std::string(WeaponScene::kSceneName));
  Frames(2);
  EXPECT_EQ(ActiveScene(), WeaponScene::kSceneName);
}

}  // namespace
