// The invitation page, the menu's invitation window and the friend list on the real engine
// against the stand-in server: the code shown, copied and shared with its placeholders filled,
// the rewards shown, the entry block and the page height after a code is accepted, the
// window's button and its answer, and the friend pages with the pulls at either end.
#include "app/frame/menu_return.h"
#include "app/net/session_config.h"
#include "app/net/user.h"
#include "app/platform/qvgame.h"
#include "app/shop/friend_list_window.h"
#include "app/shop/invitation_window.h"
#include "tests/app/shop/invite_fixture.h"

using namespace app;

namespace {

constexpr const char* kWrite = "new/writeInviteCode";
constexpr const char* kList = "new/inviteLog";

// Row names number on from `from`, so Friends(51, 3) holds Friend 51 to Friend 53, while a count
// of 0 gives a well-formed answer with an empty array. The comma goes in front of each row but the
// first, which keeps the JSON valid for any count.
std::string Friends(int from, int count) {
  std::string out = R"({"inviteeInfos":[)";
  for (int i = 0; i < count; ++i) {
    if (i) out += ",";
    out += R"({"time":1700000000,"name":"Friend )" + std::to_string(from + i) + R"(","diamond":500})";
  }
  return out + "]}";
}

class InviteSceneTest : public invitetest::InviteTest {
 protected:
  void SetUp() override {
    InviteTest::SetUp();
    // The flag is static and outlives a test, so a true left by an earlier one would let the back
    // test pass without BackTap setting it.
    MenuReturn::didBackWithAd = false;
    Answer(kList, 200, Friends(1, 0));
  }
  InviteScene* OpenPage() {
    page = Open<InviteScene>(InviteScene::kSceneName);
    return page;
  }
  std::string Text(const ElementPtr& root, const std::string& path) {
    auto* node = root->gameObject->Find(path);
    auto* text = node ? node->GetComponent<engine::Text>() : nullptr;
    return text ? text->text() : "<none>";
  }
  // The fixed parts add up to 1212 and the two texture heights come on top. Only the bulletin
  // differs between the states of the page, so an accepted code must change the height by exactly
  // the difference between the two bulletin textures.
  float ExpectedHeight(const char* bulletin) {
    auto small = engine::Sprite::Load(bulletin);
    auto list = engine::Sprite::Load("Textures/invite_list");
    return 180 + 400 + static_cast<float>(small->texture()->height()) + 500 +
           static_cast<float>(list->texture()->height()) + 132;
  }
  InviteScene* page = nullptr;
};

TEST_F(InviteSceneTest, TheOwnCodeIsTheUserIdAndCopyingPutsExactlyThatOnTheClipboard) {
  OpenPage();
  EXPECT_EQ(Text(page->bulletin, "Bulletin Layout/Code Bg/My Code"), "482");
  page->CopyCodeTap();
  EXPECT_STREQ(qv_getClipboardText(), "482");
  EXPECT_EQ(Toasts(), std::vector<std::string>{"Copied"});
}

TEST_F(InviteSceneTest, TheShareTextFillsEveryPlaceholderAndTheLinkOnlyTheCode) {
  GlobalConfig::shareText = "Win {CODE_REWARD} gems with code {INVITATION_CODE}: {CODE_REWARD} for you!";
  GlobalConfig::shareLink = "https://example.test/get";
  // Zero means the player has no figure of their own, so the text takes the 50 of the global
  // config. Once the player's figure is 70, further down, it wins over the 50.
  UserConfig::codeReward = 0;
  GlobalConfig::codeReward = 50;
  OpenPage();
  engine::LogCapture log;
  page->ShareCodeTap();
  Frames(2);
  EXPECT_STREQ(qv_getClipboardText(), "Win 50 gems with code 482: 50 for you! https://example.test/get");
  EXPECT_TRUE(log.Contains("Share code button tap"));

  // The same placeholder is treated differently in the two strings: {CODE_REWARD} becomes 70 in
  // the text but stays as written in the link. One space joins text and link.
  GlobalConfig::shareLink = "https://example.test/i/{INVITATION_CODE}?r={CODE_REWARD}";
  UserConfig::codeReward = 70;
  page->ShareCodeTap();
  Frames(2);
  EXPECT_STREQ(qv_getClipboardText(), "Win 70 gems with code 482: 70 for you! https://example.test/i/482?r={CODE_REWARD}");
}

TEST_F(InviteSceneTest, TheHeaderShowsTheInviterRewardOfTheGlobalConfigWhenThePlayerHasNone) {
  UserConfig::inviteReward = 0;
  GlobalConfig::inviteReward = 30;
  OpenPage();
  EXPECT_EQ(Text(page->scrollView->content, "Header/Count"), "+       30");
}

TEST_F(InviteSceneTest, AnAcceptedCodeRemovesTheEntryBlockAndTheContentShrinksToTheSmallPanel) {
  Answer(kWrite, 200, R"({"variation":300,"currentAmount":800,"writeCodeDiamond":300})");
  OpenPage();
  ASSERT_TRUE(page->input && page->submit);
  // The seven entries are the parts of the entry block. The list empties when the block is
  // removed, which is what the wait further down looks for.
  EXPECT_EQ(page->inviteElements.size(), 7u);
  EXPECT_FLOAT_EQ(page->scrollView->content->size().y, ExpectedHeight(InviteScene::kLargeBulletin));
  EXPECT_FALSE(page->submit->button->interactable()) << "nothing entered yet";
  page->input->SetText("17");
  EXPECT_TRUE(page->submit->button->interactable());
  page->input->SetText("");
  EXPECT_FALSE(page->submit->button->interactable());
  page->input->SetText("17");

  // Holding the answer keeps the first request open while the second tap lands, so the single
  // request counted below shows that the tap was ignored and not merely late.
  holdAnswers = true;
  scenetest::Tap(*page->submit);
  scenetest::Tap(*page->submit);
  holdAnswers = false;
  ASSERT_TRUE(Until([&] { return page->inviteElements.empty(); }));
  Frames(2);
  EXPECT_EQ(SeenAt(kWrite).size(), 1u) << "one request for two taps";
  EXPECT_EQ(OpenedAt(kWrite)["userCode"], "17");
  EXPECT_TRUE(User::only().inviter);
  EXPECT_EQ(page->bulletin->image->sprite()->name(), InviteScene::kSmallBulletin);
  EXPECT_EQ(scenetest::CountNodesNamed("Input"), 0);
  EXPECT_EQ(scenetest::CountNodesNamed("Submit"), 0);
  EXPECT_FLOAT_EQ(page->scrollView->content->size().y, ExpectedHeight(InviteScene::kSmallBulletin));
  // The height the page works out and the one applied to the content must agree after the block is
  // gone, not only when the page is first laid out.
  EXPECT_FLOAT_EQ(page->ContentHeight(), page->scrollView->content->size().y);
  EXPECT_FALSE(page->mLockButtons);
}

TEST_F(InviteSceneTest, ARefusedCodeLeavesTheFieldItsTextAndTheButton) {
  Answer(kWrite, 400, R"({"code":"INVITE.CODE.INVALID","message":"no such code"})");
  OpenPage();
  page->input->SetText("999");
  page->SubmitTap();
  // This wait relies on SubmitTap locking the buttons before it returns. If the lock came later,
  // the condition would hold at once and the checks would run before the refusal arrived.
  ASSERT_TRUE(Until([&] { return !page->mLockButtons; }));
  EXPECT_EQ(page->inviteElements.size(), 7u);
  EXPECT_EQ(page->input->inputField->text(), "999");
  EXPECT_TRUE(page->submit->button->interactable());
  EXPECT_FALSE(User::only().inviter);
  EXPECT_EQ(page->bulletin->image->sprite()->name(), InviteScene::kLargeBulletin);
}

TEST_F(InviteSceneTest, APlayerWithAnInviterNeverSeesTheEntryBlock) {
  // This has to be set before the page opens, because the page chooses its bulletin and whether to
  // build the entry block while it is being set up.
  User::only().inviter = true;
  OpenPage();
  EXPECT_FALSE(page->input);
  EXPECT_TRUE(page->inviteElements.empty());
  EXPECT_EQ(page->bulletin->image->sprite()->name(), InviteScene::kSmallBulletin);
  EXPECT_FLOAT_EQ(page->scrollView->content->size().y, ExpectedHeight(InviteScene::kSmallBulletin));
}

TEST_F(InviteSceneTest, BackGoesToTheMenuMarkedForAnAd) {
  OpenPage();
  page->BackTap();
  Frames(2);
  EXPECT_EQ(scenes().activeScene()->name(), "MainScene");
  EXPECT_TRUE(MenuReturn::didBackWithAd);
}

class FriendListTest : public InviteSceneTest {
 protected:
  // Returns while the first page is still loading, so a test must set its answer, or hold answers,
  // before calling this. The pointer is borrowed from the container and is valid only while the
  // window is open.
  FriendListWindow* ShowList() {
    OpenPage();
    page->InviteListTap();
    list = dynamic_cast<FriendListWindow*>(page->container->FrontWindow().get());
    EXPECT_TRUE(list);
    Frames(1);  // the first page is asked for in the window's first frame
    EXPECT_TRUE(list && list->isLoading);
    return list;
  }
  // Lists the page numbers in the order the requests came in. The 8 is the length of "pageNum=",
  // so "pageNum=2&pageSize=50" gives "2". Without a following '&' the length runs past the end and
  // substr stops at the end of the string; a request without a page number shows as "?".
  std::vector<std::string> PagesAsked() {
    std::vector<std::string> out;
    for (auto& r : SeenAt(kList)) {
      auto at = r.target.find("pageNum=");
      out.push_back(at == std::string::npos ? "?" : r.target.substr(at + 8, r.target.find('&', at) - at - 8));
    }
    return out;
  }
  FriendListWindow* list = nullptr;
};

TEST_F(FriendListTest, APageOfFiftyMakesTheContent6000HighAndThePullAtTheEndAsksForPageTwo) {
  Answer(kList, 200, Friends(1, 50));
  ShowList();
  ASSERT_TRUE(Until([&] { return !list->isLoading && list->friends.size() == 50; }));
  EXPECT_EQ(FrontWindow(), "Friend List");
  EXPECT_FLOAT_EQ(list->scrollView->content->size().y, 6000);
  EXPECT_EQ(list->scrollView->content->children.size(), 50u);
  // mPage is the page to ask for next, so it stands at 2 once page 1 is in.
  EXPECT_EQ(list->mPage, 2);
  auto row = list->scrollView->content->children[0];
  EXPECT_EQ(row->name(), "Record Element");
  EXPECT_EQ(Text(row, "Name"), "Friend 1");
  EXPECT_EQ(Text(row, "Layout/Count"), "x500");
  EXPECT_EQ(row->size(), (engine::Vec2{885, 120}));
  Frames(30);
  Shot("friend_list");

  Answer(kList, 200, Friends(51, 3));
  bool done = false;
  // Calling the scroll view's action directly replaces the pull gesture. The callback tells the
  // view that loading has ended, so it must come only after the page has been handled.
  list->scrollView->scrollRect->loadingMoreAction([&] { done = true; });
  ASSERT_TRUE(Until([&] { return done; }));
  EXPECT_EQ(PagesAsked(), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(list->friends.size(), 53u);
  EXPECT_FLOAT_EQ(list->scrollView->content->size().y, 53 * 120);

  // Pulling at the start reloads from the first page.
  Answer(kList, 200, Friends(1, 2));
  done = false;
  list->scrollView->scrollRect->loadingNewAction([&] { done = true; });
  ASSERT_TRUE(Until([&] { return done; }));
  Frames(2);
  EXPECT_EQ(PagesAsked().back(), "1");
  // A reload replaces the rows: 2 remain, not 53 + 2 = 55, and the next page is 2 again.
  EXPECT_EQ(list->friends.size(), 2u);
  EXPECT_EQ(list->scrollView->content->children.size(), 2u);
  EXPECT_EQ(list->mPage, 2);
}

TEST_F(FriendListTest, APullWhileAPageIsOnItsWayEndsAtOnceAndAFailedPageKeepsThePage) {
  // Set before the window opens, so that its first page is still on its way when both pulls are
  // made.
  holdAnswers = true;
  ShowList();
  int done = 0;
  list->LoadMore([&] { ++done; });
  list->LoadNew([&] { ++done; });
  EXPECT_EQ(done, 2) << "both end at once";
  // The answer is changed while the request is held, so it is the first page itself that fails on
  // release.
  Answer(kList, 500, "down");
  holdAnswers = false;
  ASSERT_TRUE(Until([&] { return !list->isLoading; }));
  Settle();
  EXPECT_EQ(SeenAt(kList).size(), 1u);
  EXPECT_EQ(list->mPage, 1);
  EXPECT_TRUE(list->friends.empty());
}

class InvitationWindowTest : public InviteSceneTest {
 protected:
  // The thirty frames let the window come up before anything is read from it. The pointer is
  // borrowed and must not be used once the window has closed.
  InvitationWindow* ShowWindow() {
    Open<invitetest::MenuStandIn>("MainScene");
    auto w = std::make_shared<InvitationWindow>();
    window = w.get();
    RootScene::ShowWindow(w);
    Frames(30);
    return window;
  }
  InvitationWindow* window = nullptr;
};

TEST_F(InvitationWindowTest, OkWaitsForACodeAndAnAcceptedCodeClosesTheWindow) {
  // Set before the window is shown, since the count is read as soon as it is up.
  GlobalConfig::codeReward = 300;
  Answer(kWrite, 400, R"({"code":"INVITE.CODE.INVALID","message":"no such code"})");
  ShowWindow();
  EXPECT_EQ(Text(window->bulletin, "CurrencyLayout/Count"), "x300") << "what the code pays";
  Shot("invitation_window");
  EXPECT_FALSE(window->ok->button->interactable());
  window->input->SetText("31");
  EXPECT_TRUE(window->ok->button->interactable());
  // The second call comes while the first request is unanswered and must send nothing, which the
  // count of one request below confirms.
  window->OkTap();
  window->OkTap();
  ASSERT_TRUE(Until([&] { return !window->mLockButtons; }));
  Settle();
  EXPECT_EQ(SeenAt(kWrite).size(), 1u);
  EXPECT_EQ(FrontWindow(), "InvitationWindow") << "a refused code keeps the window";

  Answer(kWrite, 200, R"({"variation":300,"currentAmount":800,"writeCodeDiamond":300})");
  window->OkTap();
  // The window was the only one open, so an empty name means it has closed. From here on only the
  // user is checked, not the window.
  ASSERT_TRUE(Until([&] { return FrontWindow().empty(); }));
  EXPECT_TRUE(User::only().inviter);
}

TEST_F(InvitationWindowTest, WithoutAFigureFromTheServerTheOfferShowsOneHundred) {
  ShowWindow();
  EXPECT_EQ(Text(window->bulletin, "CurrencyLayout/Count"), "x100");
}

}  // namespace
