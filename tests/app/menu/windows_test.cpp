// The settings, feedback, rating, promotion and offer-wall windows.
#include <fstream>

#include "app/frame/menu/feedback_window.h"
#include "app/frame/menu/offerwall_window.h"
#include "app/frame/menu/promo_window.h"
#include "app/frame/menu/rate_window.h"
#include "app/frame/menu/settings_window.h"
#include "tests/app/menu/front_door_fixture.h"

namespace frontdoortest {
namespace {

// Opens the menu for a known user and redirects opened links to a file, so tests can count links
// without a browser.
class WindowsTest : public FrontDoorTest {
 protected:
  void SetUp() override {
    FrontDoorTest::SetUp();
    KnowServerKey();
    app::User::only().uid = 4242;
    app::User::only().name = "Ana";
    app::User::only().inviter = true;
    // The user is filled in first, so the scene starts with this player.
    menu = Open<app::MainScene>("MainScene");
    // Links the host opens are written to a file instead of a browser.
    opened = dataDir / "opened.txt";
    opener = dataDir / "opener.sh";
    // The script appends each link as a line of its own, which is what lets OpenedLinks count
    // links by counting lines.
    std::ofstream(opener) << "#!/bin/sh\necho \"$1\" >> '" << opened.string() << "'\n";
    // The script needs the execute permission to be run as a program.
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    setenv("WOODSPIN_URL_OPENER", opener.c_str(), 1);
    setenv("WOODSPIN_HOST_RATE_URL", "https://store.example/rate", 1);
    // The reload comes after both variables are set, so that it can take up their new values.
    qv_reloadSettings();
  }
  void TearDown() override {
    // The environment belongs to the whole process, so values left here would reach the tests that
    // run later.
    unsetenv("WOODSPIN_URL_OPENER");
    unsetenv("WOODSPIN_HOST_RATE_URL");
    FrontDoorTest::TearDown();
  }
  template <class T>
  std::shared_ptr<T> Front() {
    // The cast gives null when the front window is of another type, so a non-null result also
    // proves which window is open.
    return std::dynamic_pointer_cast<T>(menu->container->FrontWindow());
  }
  std::shared_ptr<app::SettingsWindow> OpenSettings() {
    Tap(*menu->canvas->gameObject->Find("Settings"));
    PopIn();
    return Front<app::SettingsWindow>();
  }
  int OpenedLinks() {
    // Before the first link the file does not exist; the stream then fails to open, the loop reads
    // nothing and the count is 0.
    std::ifstream in(opened);
    int n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
  }
  app::MainScene* menu = nullptr;
  std::filesystem::path opened, opener;
};

TEST_F(WindowsTest, SettingsShowThePlayerAndCopyTheCode) {
  engine::LogCapture log;
  auto settings = OpenSettings();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(log.Count("Settings button tap"), 1);
  EXPECT_EQ(settings->title->text->text(), "Settings");
  EXPECT_EQ(settings->nameText->text->text(), "Ana");
  // The code shown is the user's uid as text, and the copy button must put the same text on the
  // clipboard.
  EXPECT_EQ(settings->code->text->text(), "4242");
  EXPECT_EQ(settings->version->text->text(), "Release 1.0.0");
  Tap(settings->copy);
  EXPECT_EQ(log.Count("Copy button tap"), 1);
  EXPECT_EQ(std::string(qv_getClipboardText()), "4242");
  EXPECT_EQ(Toasts(), std::vector<std::string>{"Copied"});
}

TEST_F(WindowsTest, MuteSilencesEverySoundAtOnceAndAfterARestart) {
  auto settings = OpenSettings();
  EXPECT_EQ(settings->mute->image->sprite()->name(), "Textures/settings_music_on");
  Tap(settings->mute);
  // One tap must change four things together: the setting, the playing audio source, the button's
  // picture and the stored value.
  EXPECT_TRUE(app::GlobalSettings::only().mute());
  EXPECT_TRUE(app::RootScene::globalAudioSource->mute());
  EXPECT_EQ(settings->mute->image->sprite()->name(), "Textures/settings_music_off");
  EXPECT_EQ(engine::KeyValueStore::Current().GetInt("mute"), 1);
  // Reading the store as a restarted app does.
  EXPECT_EQ(engine::KeyValueStore(engine::KeyValueStore::Current().file()).GetInt("mute"), 1);
  // A window opened later shows the switch off too.
  settings->CloseTap();
  EXPECT_EQ(OpenSettings()->mute->image->sprite()->name(), "Textures/settings_music_off");
  // The window is fetched anew because the variable settings still points to the one closed above.
  Tap(Front<app::SettingsWindow>()->mute);
  EXPECT_FALSE(app::RootScene::globalAudioSource->mute());
  EXPECT_EQ(engine::KeyValueStore::Current().GetInt("mute"), 0);
}

// Follows one feedback through an empty field, a refusal and a success, checking the submit button
// and the lock on the way.
TEST_F(WindowsTest, FeedbackIsSubmittableExactlyWhileThereIsText) {
  auto settings = OpenSettings();
  Tap(settings->feedback);
  PopIn();
  auto feedback = Front<app::FeedbackWindow>();
  ASSERT_NE(feedback, nullptr);
  EXPECT_EQ(WindowCount(), 2);  // over the settings
  EXPECT_FALSE(feedback->submit->button->IsInteractable());
  feedback->inputField->SetText("M");
  EXPECT_TRUE(feedback->submit->button->IsInteractable());
  feedback->inputField->SetText("");
  EXPECT_FALSE(feedback->submit->button->IsInteractable());
  feedback->inputField->SetText("More knives please");

  // A refused feedback keeps the window and its text.
  Answer("feedback", 500, "{}");
  // Holding the answer keeps the first request in flight, so the second tap surely falls while the
  // buttons are locked.
  HoldAnswersAt("feedback", true);
  Tap(feedback->submit);
  EXPECT_TRUE(feedback->mLockButtons);
  Tap(feedback->submit);  // locked while the first one is on its way
  EXPECT_TRUE(feedback->mLockButtons);
  HoldAnswersAt("feedback", false);
  ASSERT_TRUE(Until([&] { return !feedback->mLockButtons; }));
  // Counted after the lock is released: a second request from the second tap would show up here.
  EXPECT_EQ(SeenAt("feedback").size(), 1u);
  EXPECT_EQ(FrontWindow(), app::FeedbackWindow::kId);
  EXPECT_EQ(feedback->inputField->inputField->text(), "More knives please");

  Answer("feedback", 200, "{}");
  Tap(feedback->submit);
  // A success closes the feedback window, which brings the settings below it back to the front.
  ASSERT_TRUE(Until([&] { return FrontWindow() == app::SettingsWindow::kId; }));
  auto seen = SeenAt("feedback");
  // This must be an ASSERT, since seen[1], the accepted submission, is read next. Its body is an
  // envelope that has to be opened with the server's key before the text can be compared.
  ASSERT_EQ(seen.size(), 2u);
  auto opened = common::OpenEnvelope(*common::ParseJson(seen[1].body), ServerKey(), nullptr);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->data["feedback"], "More knives please");
  EXPECT_EQ(Toasts(), std::vector<std::string>{"Sent successfully"});
}

TEST_F(WindowsTest, ThreeStarsOrMoreOpenTheRatingPageEveryTime) {
  engine::LogCapture log;
  auto settings = OpenSettings();
  Tap(settings->rate);
  PopIn();
  auto rate = Front<app::RateWindow>();
  ASSERT_NE(rate, nullptr);
  EXPECT_EQ(rate->title->text->text(), "Rate for US");
  // Draws the row as text, one character per star, so "**..." means that two of five are lit.
  auto stars = [&] {
    std::string s;
    for (auto& star : rate->stars) s += star->image->sprite()->name() == "Textures/rate_star_on" ? '*' : '.';
    return s;
  };
  EXPECT_EQ(stars(), ".....");
  Tap(rate->stars[1]);
  // A tap lights its star and those before it. The array counts from zero but the log from one, so
  // stars[1] is Star_2.
  EXPECT_EQ(stars(), "**...");
  EXPECT_EQ(log.Count("Star_2 button tap"), 1);
  Tap(rate->stars[2]);
  Tap(rate->stars[4]);
  Tap(rate->stars[3]);
  // Going from five stars down to four puts out the last one, so a lower choice replaces a higher
  // one.
  EXPECT_EQ(stars(), "****.");
  // The taps on three, five and four stars each opened the page; the earlier tap on two did not.
  // The count is waited for because the opener script writes its lines in its own time.
  ASSERT_TRUE(Until([&] { return OpenedLinks() == 3; }));
  EXPECT_EQ(FrontWindow(), app::RateWindow::kId);  // the window stays
  // Reopened in this run, it shows the last choice.
  rate->CloseTap();
  Tap(Front<app::SettingsWindow>()->rate);
  EXPECT_EQ(Front<app::RateWindow>()->stars[3]->image->sprite()->name(), "Textures/rate_star_on");
  EXPECT_EQ(Front<app::RateWindow>()->stars[4]->image->sprite()->name(), "Textures/rate_star_off");
}

TEST_F(WindowsTest, PromotionAndOfferWallWindows) {
  engine::LogCapture log;
  // The promoted link is set before the window is made and tapped, so the tap has an address to
  // open.
  app::GlobalConfig::promoApp = "https://apps.example/knives";
  auto promo = std::make_shared<app::PromoWindow>();
  menu->LoadWindow(promo);
  PopIn();
  Tap(promo->tap);
  EXPECT_EQ(log.Count("Go button tap"), 1);
  ASSERT_TRUE(Until([&] { return OpenedLinks() == 1; }));
  Tap(promo->close);
  EXPECT_EQ(log.Count("Close button tap"), 1);
  // An empty id means that no window is left in front.
  EXPECT_EQ(FrontWindow(), "");

  Tap(*menu->offerwallBtn->gameObject);
  PopIn();
  auto wall = Front<app::OfferwallWindow>();
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(wall->title->text->text(), "BIG WIN");
  Tap(wall->tapjoy);
  EXPECT_EQ(log.Count("Tapjoy button tap"), 1);
  // The wall has to stay open and closable for some frames after an offer is tapped.
  Frames(5);
  Tap(wall->close);
  EXPECT_EQ(FrontWindow(), "");
}

}  // namespace
}  // namespace frontdoortest
