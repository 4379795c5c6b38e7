// Server messages: the window's fitting, and the queue that advances only after each read.
#include "app/notices/message_window.h"
#include "tests/app/menu/front_door_fixture.h"

namespace frontdoortest {
namespace {

using app::MessageWindow;

// Starts each test with a signed-in user who owns 1000, the base against which a credited reward
// is measured.
class MessagesTest : public FrontDoorTest {
 protected:
  void SetUp() override {
    FrontDoorTest::SetUp();
    KnowServerKey();
    app::User::only().uid = 42;
    app::User::only().inviter = true;
    app::User::only().currency = 1000;
  }
  // Null means that no message window is in front: there is no scene, no window, or the front
  // window is of another type. Waiting for non-null therefore waits for a message window in
  // particular.
  std::shared_ptr<MessageWindow> Front() {
    auto* s = app::RootScene::GetCurrentSceneScript();
    return s ? std::dynamic_pointer_cast<MessageWindow>(s->container->FrontWindow()) : nullptr;
  }
  static app::Message Msg(int32_t id, const std::string& content, int32_t reward = 0, const std::string& source = "") {
    app::Message m;
    m.id = id;
    m.title = "Notice " + std::to_string(id);
    m.content = content;
    m.rewardCount = reward;
    m.source = source;
    return m;
  }
};

// The bulletin is the text height plus 300, held between 500 and 1000: 150 would give 450 and is
// raised to 500, 400 gives 700, and 900 would give 1200 and is cut to 1000. The scroll content
// keeps the full text height, so text beyond the cap is scrolled to, not lost.
TEST_F(MessagesTest, TheWindowFitsItsText) {
  struct Case {
    float textHeight;
    float bulletinHeight;
  };
  for (const Case& c : {Case{150, 500}, Case{200, 500}, Case{400, 700}, Case{700, 1000}, Case{900, 1000}}) {
    EXPECT_EQ(MessageWindow::BulletinHeightFor(c.textHeight), c.bulletinHeight) << c.textHeight;
    auto window = std::make_shared<MessageWindow>(Msg(1, "x"));
    window->FitToText(c.textHeight);
    EXPECT_EQ(window->bulletin->size().y, c.bulletinHeight);
    EXPECT_EQ(window->scrollView->content->size().y, c.textHeight);
  }
  // A reward row below the text takes 200 more, so a short rewarded text is not cut to one
  // line: the text keeps 260 units above the row, as a plain one does.
  for (const Case& c : {Case{112, 700}, Case{400, 900}, Case{900, 1200}}) {
    auto window = std::make_shared<MessageWindow>(Msg(1, "x", 50));
    // Before any fitting a rewarded window already has its smallest height, 500 plus 200 for the
    // row.
    EXPECT_EQ(window->bulletin->size().y, 700);
    window->FitToText(c.textHeight);
    EXPECT_EQ(window->bulletin->size().y, c.bulletinHeight) << c.textHeight;
  }
}

TEST_F(MessagesTest, ARealTextIsMeasuredAndFittedOnce) {
  Open<app::RootScene>("Messages");
  std::string longText;
  // The sentence is 50 characters long, so the whole text has 2000 and the first 250 are five
  // sentences. The three cases aim at the lower limit, the range between the limits and the cap.
  for (int i = 0; i < 40; ++i) longText += "Your lucky number came up and the gems are yours. ";
  const struct {
    std::string text;
    float least, most;  // bulletin height
  } cases[] = {{"Welcome back!", 500, 500}, {longText.substr(0, 250), 501, 999}, {longText, 1000, 1000}};
  for (const auto& c : cases) {
    auto window = std::make_shared<MessageWindow>(Msg(1, c.text));
    app::RootScene::ShowWindow(window);
    // The sizes are read only after the window has popped in, since the fitting to the measured
    // text must have happened by then.
    PopIn();
    auto* behaviour = window->GetComponent<app::MessageWindowBehaviour>();
    EXPECT_TRUE(behaviour->didResize);
    float h = window->desc->size().y;
    EXPECT_GT(h, 0);
    EXPECT_GE(window->bulletin->size().y, c.least) << h;
    EXPECT_LE(window->bulletin->size().y, c.most) << h;
    // The expected height comes from the measured one, so the check does not depend on exact font
    // metrics.
    EXPECT_EQ(window->bulletin->size().y, MessageWindow::BulletinHeightFor(h));
    EXPECT_EQ(window->scrollView->content->size().y, h);
    // Without this the next case's window would open over this one.
    app::RootScene::DismissWindow(nullptr);
  }
}

TEST_F(MessagesTest, TheRewardRowAndTheInsetFollowTheReward) {
  auto plain = std::make_shared<MessageWindow>(Msg(1, "News"));
  EXPECT_EQ(plain->currencyLayout, nullptr);
  EXPECT_EQ(plain->scrollView->rectTransform().offsetMin().y, 60);
  auto rewarded = std::make_shared<MessageWindow>(Msg(2, "Gems!", 50));
  ASSERT_NE(rewarded->currencyLayout, nullptr);
  // The inset grows from 60 to 260, which leaves the 200 units of the reward row free below the
  // text.
  EXPECT_EQ(rewarded->scrollView->rectTransform().offsetMin().y, 260);
  auto count = std::static_pointer_cast<app::TextElement>(rewarded->currencyLayout->GetElement("Count"));
  EXPECT_EQ(count->text->text(), "x50");
  // The message's source picks the alignment: this one is set to the left, while the plain message
  // with an empty source is centred.
  EXPECT_EQ(std::make_shared<MessageWindow>(Msg(3, "a", 0, "/lucky_number_reward/winner"))->desc->text->alignment(),
            engine::TextAnchor::UpperLeft);
  EXPECT_EQ(plain->desc->text->alignment(), engine::TextAnchor::UpperCenter);
}

TEST_F(MessagesTest, ThreeMessagesComeOneAfterAnotherEachAfterItsRead) {
  Answer("get_messages", 200,
         R"([{"id":11,"title":"One","content":"First","rewardAmount":0,"source":"/admin"},)"
         R"({"id":12,"title":"Two","content":"Second","rewardAmount":50,"source":"/admin"},)"
         R"({"id":13,"title":"Three","content":"Third","rewardAmount":0,"source":"/admin"}])");
  Answer("read_message", 200, R"([{"id":11}])");
  Open<app::MainScene>("MainScene");
  ASSERT_TRUE(Until([&] { return Front() != nullptr; }));
  EXPECT_EQ(Front()->title->text->text(), "One");
  EXPECT_EQ(app::MessageMgr::only().MessageCount, 3);
  PopIn();

  // The next one waits for the read answer.
  HoldAnswersAt("read_message", true);
  Tap(Front()->ok);
  EXPECT_EQ(Front(), nullptr);
  // The request must have reached the server before the check below means anything; otherwise the
  // missing window could just be a read not yet sent.
  ASSERT_TRUE(Until([&] { return SeenAt("read_message").size() == 1; }));
  Settle(10);
  EXPECT_EQ(Front(), nullptr);
  HoldAnswersAt("read_message", false);
  ASSERT_TRUE(Until([&] { return Front() != nullptr; }));
  EXPECT_EQ(Front()->title->text->text(), "Two");
  // Each read names only the message just closed, here 11, and not the whole list.
  EXPECT_EQ(OpenedAt("read_message")["messageIdList"], app::Json::array({11}));

  // The reward is credited by the read answer, not by the window.
  EXPECT_EQ(app::User::only().currency, 1000);
  // The answer has to be in place before the tap, because the tap on message 12 sends the read
  // that receives it. Its 50 takes 1000 to 1050.
  Answer("read_message", 200, R"([{"id":12,"rewardRespondDto":{"variation":50,"currentAmount":1050}}])");
  PopIn();
  Tap(Front()->ok);
  ASSERT_TRUE(Until([&] { return Front() != nullptr; }));
  EXPECT_EQ(Front()->title->text->text(), "Three");
  EXPECT_EQ(app::User::only().currency, 1050);
  EXPECT_EQ(WinSounds(), 1);

  // A failed read stops the queue there.
  Answer("read_message", 500, "{}");
  PopIn();
  Tap(Front()->ok);
  ASSERT_TRUE(Until([&] { return SeenAt("read_message").size() == 3; }));
  Settle();
  EXPECT_EQ(Front(), nullptr);
  // The index counts from zero and stays on the third message, because only a successful read
  // moves it on.
  EXPECT_EQ(app::MessageMgr::only().MessageIndex, 2);
}

TEST_F(MessagesTest, AnEmptyListShowsNothing) {
  Open<app::MainScene>("MainScene");
  // Waiting for the list request keeps the test from passing merely because nothing had been asked
  // yet.
  ASSERT_TRUE(Until([&] { return SeenAt("get_messages").size() == 1; }));
  Settle();
  EXPECT_EQ(Front(), nullptr);
}

}  // namespace
}  // namespace frontdoortest
