// The knife choice, the check-in and the invitations against the real server binary: a random
// knife bought for what the server charges and then thrown in the game; the day's check-in
// collected once, a second collect refused with nothing changed; a friend's code entered and
// both balances moved by the server's own amounts; and the two videos (the doubled check-in
// and the knife scene's reward), paid only against the view the ad network told the server of.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/frame/cooldown.h"
#include "app/frame/global_settings.h"
#include "app/host/bridge.h"
#include "app/platform/qvgame.h"
#include "app/game/game_scene.h"
#include "app/game/weapon.h"
#include "app/game/weapon_scene.h"
#include "app/game/weapon_scenes.h"
#include "app/net/session_config.h"
#include "app/net/user.h"
#include "app/prizes/checkin_window.h"
#include "app/shop/friend_list_window.h"
#include "tests/app/shop/invite_fixture.h"
#include "tests/app/store_query.h"
#include "tests/server/server_process.h"

using namespace app;

namespace {

int64_t Query(const std::filesystem::path& store, const std::string& sql) { return apptest::StoreQuery(store, sql); }

class EverydayEndToEndTest : public invitetest::InviteTest {
 protected:
  void SetUp() override {
    InviteTest::SetUp();
    engine::Clock::Set(nullptr);  // the server checks the request times against its own
    GlobalSettings::weaponIndex = 0;
    RegisterWeaponScenes();
    server = std::make_unique<server_test::ServerProcess>(ServerDir().string(), ServerLog().string(), Settings());
    ASSERT_TRUE(Client::SetTestBaseOverride(server->Url()));
    User::only().from = User::LoginFrom::Guest;
    ASSERT_TRUE(Call([&](auto done) { client().Login([done](bool ok, std::optional<std::string>) { done(ok); }); }));
    ASSERT_TRUE(Call([&](auto done) { client().FetchGlobalConfig(done); }));
    menu = Open<invitetest::MenuStandIn>("MainScene");
  }
  void TearDown() override {
    GlobalSettings::weaponIndex = 0;
    providers.reset();
    server.reset();
    if (HasFailure()) {
      // What the server made of it, for a failure seen only on a busy machine.
      std::ifstream log(ServerLog());
      std::cerr << "--- server log\n" << log.rdbuf() << "--- end of server log\n";
    }
    InviteTest::TearDown();
    unsetenv("WOODSPIN_HOST_AD_OUTCOME");
    unsetenv("WOODSPIN_HOST_PROVIDERS_URL");
    qv_reloadSettings();
  }
  // The ad network of the providers service, telling this server of every view; the host
  // watches videos through it for the signed-in player, as sign-in sets up.
  void WatchVideosThroughTheProviders() {
    providers = std::make_unique<server_test::ProvidersProcess>(server->Url(), (dataDir / "providers.log").string());
    setenv("WOODSPIN_HOST_PROVIDERS_URL", providers->Url().c_str(), 1);
    setenv("WOODSPIN_HOST_AD_OUTCOME", "success", 1);
    qv_reloadSettings();
    Bridge::SetAdUserId(Uid());
  }
  int64_t Ledger(const std::string& reason) {
    return Query(Store(), "SELECT COUNT(*) FROM ledger WHERE reason = '" + reason + "' AND user_id = " + Uid());
  }
  std::unique_ptr<server_test::ProvidersProcess> providers;
  // Runs an operation and waits for its answer; its success.
  bool Call(const std::function<void(std::function<void(bool)>)>& operation) {
    bool answered = false, ok = false;
    operation([&](bool success) {
      answered = true;
      ok = success;
    });
    return Until([&] { return answered; }) && ok;
  }
  std::filesystem::path ServerDir() const { return dataDir / "server"; }
  std::filesystem::path ServerLog() const { return dataDir / "server.log"; }
  std::filesystem::path Store() const { return ServerDir() / "woodspin.sqlite"; }
  int64_t Balance(int64_t uid) { return Query(Store(), "SELECT balance FROM users WHERE id = " + std::to_string(uid)); }
  std::string Uid() const { return std::to_string(User::only().uid); }
  // The development settings, with a balance at sign-up that buys a knife (an admin grant
  // beside a running server is not safe on SQLite's shared memory).
  std::string Settings() const {
    std::ifstream in(std::string(WOODSPIN_SOURCE_DIR) + "/settings/server.dev.json");
    auto settings = common::ParseJson(std::string(std::istreambuf_iterator<char>(in), {}));
    if (!settings) return "";
    (*settings)["economy"]["signupGems"] = kSignupGems;
    const auto path = dataDir / "server.json";
    std::ofstream(path) << settings->dump(2);
    return path.string();
  }
  static constexpr int64_t kSignupGems = 5000;
  // Another player, on another device, signed in as a guest; its user id.
  int64_t SignInFriend() {
    Json common = Client::CommonParameters();
    common.erase("uid");
    common["udid"] = "friend-device-of-" + Uid();
    Json data = Json::object();
    data["accesstoken"] = Client::DEFAULT_ACCESS_TOKEN();
    data["loginType"] = 0;
    httplib::Client http("127.0.0.1", server->Port());
    auto res = http.Post("/login", common::BuildPlainBody(data, common).dump(), "application/json");
    if (!res || res->status != 200) return 0;
    auto answer = common::ParseJson(res->body);
    return answer && answer->contains("uid") ? (*answer)["uid"].get<int64_t>() : 0;
  }
  std::unique_ptr<server_test::ServerProcess> server;
  invitetest::MenuStandIn* menu = nullptr;
};

TEST_F(EverydayEndToEndTest, ARandomKnifeIsBoughtForItsPriceAndThrownInTheGame) {
  const int64_t before = Balance(User::only().uid);
  ASSERT_EQ(before, kSignupGems);
  auto* weapons = menu->ChangeScene<WeaponScene>(WeaponScene::kSceneName);
  Frames(2);
  weapons->RandomTap();
  ASSERT_TRUE(Until([&] { return !weapons->mLockButtons; }));
  const int32_t knife = GlobalSettings::weaponIndex;
  ASSERT_GT(knife, 0) << "the bought knife is the chosen one";
  EXPECT_EQ(Query(Store(), "SELECT weapon FROM weapons WHERE user_id = " + Uid()), knife);
  EXPECT_EQ(Balance(User::only().uid), before - 2000);
  EXPECT_EQ(User::only().currency, before - 2000);
  EXPECT_EQ(weapons->weapon->image->sprite()->name(), WeaponElement::Picture(knife));

  GlobalConfig::targetGemRND = 1'000'000;  // no gem on the rim to hit instead
  auto* game = weapons->ChangeScene<GameScene>(GameScene::kSceneName);
  Frames(2);
  auto* sprite = game->weapon->spriteRenderer();
  ASSERT_TRUE(sprite && sprite->sprite());
  EXPECT_EQ(sprite->sprite()->name(), "Textures/Weapons/" + std::to_string(knife));
  const int stuck = game->mLevelWeaponIndex;
  Frames(20);
  game->WeaponTap();
  ASSERT_TRUE(Until([&] { return game->mLevelWeaponIndex > stuck; })) << "the bought knife sticks in the target";
}

TEST_F(EverydayEndToEndTest, TheCheckinIsPaidOnceADayAndASecondCollectChangesNothing) {
  ASSERT_TRUE(Call([&](auto done) { client().CheckinStatus(done); }));
  ASSERT_FALSE(UserConfig::checkinToday);
  ASSERT_EQ(UserConfig::checkinList.size(), 7u);
  const int32_t amount = UserConfig::checkinList[static_cast<size_t>(UserConfig::checkinDays)].currency;
  const int64_t before = Balance(User::only().uid);
  auto collect = [&] {
    auto window = std::make_shared<CheckinWindow>();
    RootScene::ShowWindow(window);
    Frames(30);
    window->CollectTap();
    return Until([&] { return menu->container->GetWindowCount() == 0; });
  };
  ASSERT_TRUE(collect());
  EXPECT_EQ(Balance(User::only().uid), before + amount);
  EXPECT_EQ(User::only().currency, before + amount);
  ASSERT_TRUE(Call([&](auto done) { client().CheckinStatus(done); }));
  EXPECT_TRUE(UserConfig::checkinToday);

  ASSERT_TRUE(collect()) << "the window closes on the refusal too";
  Settle();
  EXPECT_EQ(Balance(User::only().uid), before + amount);
  EXPECT_EQ(User::only().currency, before + amount);
  EXPECT_EQ(Query(Store(), "SELECT COUNT(*) FROM ledger WHERE reason = 'check_in' AND user_id = " + Uid()), 1);
  EXPECT_TRUE(Toasts().empty()) << "a repeat is not an error the player has to see";
}

TEST_F(EverydayEndToEndTest, AFriendsCodePaysBothSidesTheServersAmounts) {
  const int64_t inviter = SignInFriend();
  ASSERT_GT(inviter, 0);
  ASSERT_NE(inviter, User::only().uid);
  const int64_t inviterBefore = Balance(inviter), mineBefore = Balance(User::only().uid);
  ASSERT_GT(GlobalConfig::inviteReward, 0);
  ASSERT_GT(GlobalConfig::codeReward, 0);

  auto* page = menu->ChangeScene<InviteScene>(InviteScene::kSceneName);
  Frames(2);
  ASSERT_TRUE(page->input);
  page->input->SetText(std::to_string(inviter));
  page->SubmitTap();
  ASSERT_TRUE(Until([&] { return page->inviteElements.empty(); })) << "the code is accepted";
  EXPECT_EQ(Balance(User::only().uid), mineBefore + GlobalConfig::codeReward);
  EXPECT_EQ(User::only().currency, mineBefore + GlobalConfig::codeReward);
  EXPECT_EQ(Balance(inviter), inviterBefore + GlobalConfig::inviteReward);
  EXPECT_EQ(Query(Store(), "SELECT inviter_id FROM invites WHERE invitee_id = " + Uid()), inviter);

  // The friend list of a player who invited nobody is empty; the server still answers it.
  page->InviteListTap();
  auto* list = dynamic_cast<FriendListWindow*>(page->container->FrontWindow().get());
  ASSERT_TRUE(list);
  Frames(1);
  ASSERT_TRUE(Until([&] { return !list->isLoading; }));
  EXPECT_EQ(list->mPage, 2);
  EXPECT_TRUE(list->friends.empty());
}

TEST_F(EverydayEndToEndTest, TheDoubledCheckinIsPaidAgainstTheVideoThePlayerWatched) {
  WatchVideosThroughTheProviders();
  ASSERT_TRUE(Call([&](auto done) { client().CheckinStatus(done); }));
  ASSERT_FALSE(UserConfig::checkinToday);
  const int32_t amount = UserConfig::checkinList[static_cast<size_t>(UserConfig::checkinDays)].currency;
  const int64_t before = Balance(User::only().uid);
  auto window = std::make_shared<CheckinWindow>();
  RootScene::ShowWindow(window);
  Frames(30);
  ASSERT_TRUE(window->adButton);
  window->AdTap();
  ASSERT_TRUE(Until([&] { return menu->container->GetWindowCount() == 0; }));
  EXPECT_EQ(Balance(User::only().uid), before + 2 * amount) << "twice the day's amount";
  EXPECT_EQ(User::only().currency, before + 2 * amount);
  EXPECT_EQ(Ledger("check_in"), 1);
}

TEST_F(EverydayEndToEndTest, TheKnifeScenesVideoPaysTheServersRewardAndCountsTowardsTheHour) {
  WatchVideosThroughTheProviders();
  const int64_t before = Balance(User::only().uid);
  auto* weapons = menu->ChangeScene<WeaponScene>(WeaponScene::kSceneName);
  Frames(2);
  ASSERT_TRUE(weapons->earnButton);
  weapons->EarnTap();
  ASSERT_TRUE(Until([&] { return !weapons->mLockButtons; }));
  ASSERT_EQ(Ledger("video"), 1);
  const int64_t reward = Balance(User::only().uid) - before;
  EXPECT_GT(reward, 0);
  EXPECT_EQ(User::only().currency, before + reward);
  EXPECT_EQ(Query(Store(), "SELECT amount FROM ledger WHERE reason = 'video' AND user_id = " + Uid()), reward);
  // Four more this hour, then the device refuses the sixth before any video.
  for (int i = 0; i < 4; ++i) Cooldown::only().Earn();
  weapons->EarnTap();
  EXPECT_FALSE(weapons->mLockButtons);
  Settle();
  EXPECT_EQ(Ledger("video"), 1);
}

}  // namespace
