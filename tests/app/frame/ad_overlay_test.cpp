/*
 * Plays simulated ads over a small scene and checks what the caller is told and what the player
 * can reach meanwhile. Each test asks for an ad through Bridge::ShowAd, advances frames by hand,
 * and reads the overlay's texts and the collected answers. The fixture installs the overlay on the
 * loop after the scene has started and removes it before the scene fixture is torn down.
 */
#include "app/frame/ad_overlay.h"
#include "app/frame/toast.h"
#include "tests/app/frame/scene_fixture.h"

using namespace app;

namespace {

// Counts the back taps that reach the scene, so a test can tell whether the ad let input through.
class AdScene : public MyScene {
 public:
  void BackTap() override { ++backTaps; }
  int backTaps = 0;
};

class AdOverlayTest : public scenetest::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    scene = StartScene<AdScene>("Ads");
    AdOverlay::Install(loop());
  }
  void TearDown() override {
    AdOverlay::Uninstall();
    SceneTest::TearDown();
  }
  // Keeps only the success flag of each answer, in order. The list's length therefore also shows
  // whether an answer came twice or not at all.
  void Ask(Bridge::AdMode mode, const std::string& unit = "") {
    Bridge::ShowAd(mode, unit, [this](bool success, Bridge::AdStatus, const std::string&) {
      answers.push_back(success);
    });
  }
  AdScene* scene = nullptr;
  std::vector<bool> answers;
};

TEST_F(AdOverlayTest, WatchedToTheEndCountsAsWatched) {
  struct Case {
    Bridge::AdMode mode;
    const char* kind;
    const char* firstLine;
    int seconds;
  };
  const Case cases[] = {
      {Bridge::AdMode::RewardVideo, "Rewarded video", "Reward in 10 s", 10},
      {Bridge::AdMode::InterstitialVideo, "Video ad", "Ends in 5 s", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    answers.clear();
    Ask(c.mode);
    Frames();
    ASSERT_TRUE(AdOverlay::Showing());
    EXPECT_EQ(AdOverlay::KindText()->text->text(), c.kind);
    EXPECT_EQ(AdOverlay::CountdownText()->text->text(), c.firstLine);
    EXPECT_EQ(AdOverlay::Canvas()->gameObject->parent(), RootScene::globalObject.get());
    // Stops half a second before the end at 60 frames a second: 570 frames for the 10 s ad, 270
    // for the 5 s one. The countdown rounds up, so half a second left still reads 1 s. The 40
    // frames further down then pass the end.
    Frames(60 * c.seconds - 30);
    EXPECT_TRUE(AdOverlay::Showing());
    EXPECT_EQ(AdOverlay::CountdownText()->text->text(), c.mode == Bridge::AdMode::RewardVideo ? "Reward in 1 s" : "Ends in 1 s");
    EXPECT_TRUE(answers.empty());
    Frames(40);
    EXPECT_FALSE(AdOverlay::Showing());
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(scenetest::CountNodesNamed("Ad Overlay"), 0);
  }
}

TEST_F(AdOverlayTest, ClosingEarlyIsNotWatchedAndNothingUnderneathReacts) {
  Ask(Bridge::AdMode::RewardVideo);
  Frames(60);
  // Taps on the game's back button under the ad do nothing.
  Tap(*scene->backButton);
  EXPECT_EQ(scene->backTaps, 0);
  Tap(*AdOverlay::CloseButton());
  Frames(2);
  EXPECT_FALSE(AdOverlay::Showing());
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_EQ(scene->backTaps, 0);

  // The back key closes an ad and does not reach the scene.
  Ask(Bridge::AdMode::Offerwall, "Wall");
  Frames();
  ASSERT_TRUE(AdOverlay::Showing());
  PressBack();
  Frames(2);
  EXPECT_EQ(answers, (std::vector<bool>{false, false}));
  EXPECT_EQ(scene->backTaps, 0);
  // With the ad gone the same key must work again, which also shows that the zero above was the
  // ad's doing and not a dead key.
  PressBack();
  EXPECT_EQ(scene->backTaps, 1);
}

TEST_F(AdOverlayTest, DrawnAboveWindowsAndToastsAndKeptAcrossSceneChanges) {
  scene->LoadWindow(std::make_shared<WindowElement>("Under"));
  Toast::ShowToast("Hello", 30);
  Ask(Bridge::AdMode::RewardVideo);
  Frames();
  auto order = engine::ScreenSpace::CanvasesInDrawOrder();
  ASSERT_FALSE(order.empty());
  // The last canvas in the order is drawn on top of the others.
  EXPECT_EQ(order.back(), AdOverlay::Canvas()->canvas) << "something draws over the ad";
  auto* next = scene->ChangeScene<AdScene>("Next");
  Frames(3);
  ASSERT_TRUE(AdOverlay::Showing());
  EXPECT_FALSE(AdOverlay::Canvas()->gameObject->destroyed());
  // With the 3 frames after the scene change this passes the 600 frames of a 10 s ad, so the
  // countdown has to carry on across the change and answer exactly once.
  Frames(600);
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(next->backTaps, 0);
}

TEST_F(AdOverlayTest, WithoutThePresenterTheHostSettingDecides) {
  // TearDown uninstalls once more, so Uninstall has to accept being called when nothing is
  // installed.
  AdOverlay::Uninstall();
  SetHost("WOODSPIN_HOST_AD_OUTCOME", "failure");
  Ask(Bridge::AdMode::RewardVideo);
  Frames(2);
  EXPECT_FALSE(AdOverlay::Showing());
  EXPECT_EQ(answers, std::vector<bool>{false});
}

}  // namespace
