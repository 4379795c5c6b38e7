// The entry windows the rooms put on the main menu's hooks: the invitation window and the
// check-in window open over the menu they are given, as the menu asks for them.
#include "app/frame/menu_hooks.h"
#include "app/net/session_config.h"
#include "app/prizes/checkin_entry.h"
#include "app/prizes/checkin_window.h"
#include "app/shop/invitation_window.h"
#include "tests/app/shop/invite_fixture.h"

using namespace app;

namespace {

class MenuLike : public MyScene {};

class MenuEntriesTest : public invitetest::InviteTest {
 protected:
  void SetUp() override {
    InviteTest::SetUp();
    MenuHooks::invitationWindow = nullptr;
    MenuHooks::checkinWindow = nullptr;
  }
  void TearDown() override {
    MenuHooks::invitationWindow = nullptr;
    MenuHooks::checkinWindow = nullptr;
    InviteTest::TearDown();
  }
};

TEST_F(MenuEntriesTest, EachRoomFillsItsSlotAndTheWindowOpensOverTheMenu) {
  RegisterInviteScenes();
  RegisterCheckinWindow();
  ASSERT_TRUE(MenuHooks::invitationWindow);
  ASSERT_TRUE(MenuHooks::checkinWindow);
  EXPECT_FALSE(MenuHooks::bettingSuggestion) << "not ours";

  auto* menu = Open<MenuLike>("MainScene");
  MenuHooks::invitationWindow(*menu);
  Frames(30);
  EXPECT_EQ(FrontWindow(), "InvitationWindow");
  EXPECT_TRUE(dynamic_cast<InvitationWindow*>(menu->container->FrontWindow().get()));

  UserConfig::checkinDays = 1;
  UserConfig::checkinList = {{0, 50}, {1, 100}};
  MenuHooks::checkinWindow(*menu);
  Frames(30);
  EXPECT_EQ(FrontWindow(), "CheckinWindow");
  EXPECT_EQ(menu->container->GetWindowCount(), 2);
}

}  // namespace
