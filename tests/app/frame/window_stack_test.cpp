/*
 * Checks the rules of the window stack through the static calls on RootScene and the container of
 * the scene. A window is built with its nodes first and joins the stack when shown; from then on
 * just the front one is active, and removing it activates the one below. Dismissing with null
 * takes the front window, otherwise the name decides. One test follows the pop-in frame by frame,
 * and others cover an empty stack, a scene without a script and a window never shown.
 */
#include <cmath>

#include "tests/app/frame/frame_fixture.h"

using namespace app;

namespace {

class PlainScene : public RootScene {};

class WindowStackTest : public frametest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // A scene script has to be running before a window is shown, because RootScene finds the
    // container through the active scene.
    scene = Start<PlainScene>("Plain");
  }
  static WindowPtr Make(const std::string& id) { return std::make_shared<WindowElement>(id); }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (auto& w : scene->container->mWindows) out.push_back(w->name());
    return out;
  }
  PlainScene* scene = nullptr;
};

TEST_F(WindowStackTest, OnlyTheFrontWindowIsActiveAndPoppingShowsTheOneBelow) {
  auto w1 = Make("W1"), w2 = Make("W2");
  RootScene::ShowWindow(w1);
  loop().RunHeadlessFrames(30);  // W1's pop-in is over
  auto* b1 = w1->gameObject->GetComponent<WindowElementBehaviour>();
  EXPECT_FALSE(b1->fadeInTrigger);
  RootScene::ShowWindow(w2);
  EXPECT_FALSE(w1->active());
  EXPECT_TRUE(w2->active());
  EXPECT_EQ(w2->gameObject->parent(), scene->container->gameObject.get());
  EXPECT_EQ(scene->container->FrontWindow(), w2);
  loop().RunHeadlessFrames(3);

  auto w2Node = w2->gameObject;
  RootScene::DismissWindow(nullptr);
  EXPECT_TRUE(w2Node->destroyed());  // at once, not at the end of the frame
  EXPECT_TRUE(w1->active());
  EXPECT_EQ(Names(), std::vector<std::string>{"W1"});
  loop().RunHeadlessFrames(5);
  // No second pop-in.
  EXPECT_FALSE(b1->fadeInTrigger);
  // The pop-in ends at a scale of 1.0001, not exactly 1.
  EXPECT_NEAR(w1->content->GetLocalScale().x, 1.0001f, 1e-5);
}

TEST_F(WindowStackTest, DismissByNameRemovesOnlyTheUpperOfTwo) {
  auto lower = Make("Dup"), other = Make("Other"), upper = Make("Dup");
  for (auto& w : {lower, other, upper}) scene->LoadWindow(w);
  auto upperNode = upper->gameObject;
  // The argument is a new window that was never on the stack: its name is what matches, and the
  // uppermost match goes.
  RootScene::DismissWindow(Make("Dup"));
  EXPECT_TRUE(upperNode->destroyed());
  EXPECT_FALSE(lower->gameObject->destroyed());
  EXPECT_EQ(Names(), (std::vector<std::string>{"Dup", "Other"}));
  EXPECT_TRUE(other->active());
  EXPECT_FALSE(lower->active());
}

TEST_F(WindowStackTest, FailuresAreLoggedAndChangeNothing) {
  engine::LogCapture log;
  scene->LoadWindow(nullptr);
  EXPECT_EQ(log.Count("Window is null"), 1);
  RootScene::DismissWindow(nullptr);
  EXPECT_EQ(log.Count("Windows is empty"), 1);
  EXPECT_EQ(scene->container->FrontWindow(), nullptr);

  auto w = Make("W");
  scene->LoadWindow(w);
  // An unknown name must not fall back to popping the front window.
  RootScene::DismissWindow(Make("Missing"));
  EXPECT_EQ(Names(), std::vector<std::string>{"W"});
  EXPECT_TRUE(w->active());
  EXPECT_EQ(scene->container->GetWindowCount(), 1);
}

TEST_F(WindowStackTest, NoSceneScriptMeansNoWindow) {
  engine::Scene& bare = scenes().CreateScene("Bare");
  scenes().SetActiveScene(bare);
  EXPECT_EQ(RootScene::GetCurrentSceneScript(), nullptr);
  auto w = Make("W");
  RootScene::ShowWindow(w);
  RootScene::DismissWindow(nullptr);
  // The Plain scene is still open but no longer active, so its container must not receive a window
  // shown while Bare is active.
  EXPECT_TRUE(scene->container->mWindows.empty());
  EXPECT_EQ(w->gameObject->parent(), nullptr);
}

TEST_F(WindowStackTest, NewWindowIsBuiltHiddenAndPopsInOver25Frames) {
  auto w = Make("Pop");
  EXPECT_EQ(w->canvas->canvas->renderMode(), engine::RenderMode::ScreenSpaceOverlay);
  EXPECT_EQ(w->bg->image->color(), (engine::Color{0, 0, 0, 0}));
  EXPECT_FLOAT_EQ(w->content->GetLocalScale().x, 0.0001f);
  EXPECT_TRUE(w->fadein);
  RootScene::ShowWindow(w);

  struct Expect {
    int frame;
    float scale;
  };
  // The scale rises from 0.0001, overshoots to about 1.065 at frame 17 and settles at 1.0001 by
  // frame 24.
  const Expect figures[] = {{6, 0.723f}, {12, 1.0001f}, {17, 1.065f}, {18, 1.064f}, {24, 1.0001f}};
  std::vector<float> scales, alphas;
  // Index 0 is the first frame after showing. Samples 25 and 26 lie past the end, to see the
  // animation stop.
  for (int f = 0; f <= 26; ++f) {
    loop().RunHeadlessFrames(1);
    scales.push_back(w->content->GetLocalScale().x);
    alphas.push_back(w->bg->image->color().a);
  }
  for (auto& e : figures) EXPECT_NEAR(scales[e.frame], e.scale, 1e-3) << "frame " << e.frame;
  // The backdrop gains 0.025 a frame: 0 at frame 0, 0.3 at 12 and 0.6 at 24.
  for (int f = 0; f <= 24; ++f) EXPECT_NEAR(alphas[f], 0.025f * f, 1e-5) << "frame " << f;
  EXPECT_LT(scales[0], 0.01f);
  float peak = 0;
  int peakFrame = 0;
  for (int f = 0; f <= 24; ++f)
    if (scales[f] > peak) peak = scales[f], peakFrame = f;
  EXPECT_EQ(peakFrame, 17);
  // Frame 25 onwards: nothing changes any more.
  EXPECT_EQ(scales[25], scales[24]);
  EXPECT_EQ(scales[26], scales[24]);
  EXPECT_EQ(alphas[26], alphas[24]);
  EXPECT_EQ(w->content->GetLocalScale().y, scales[26]);
}

TEST_F(WindowStackTest, BackTapPopsTheFrontWindow) {
  auto w1 = Make("W1"), w2 = Make("W2");
  RootScene::ShowWindow(w1);
  RootScene::ShowWindow(w2);
  w2->BackTap();
  EXPECT_EQ(Names(), std::vector<std::string>{"W1"});
}

TEST_F(WindowStackTest, AWindowDroppedUnpushedLeavesAnInertNode) {
  engine::NodePtr node;
  {
    // The window was never pushed, so no stack holds it and the element goes at the closing brace,
    // while the outer pointer keeps its node readable.
    auto w = Make("Lost");
    node = w->gameObject;
  }
  // The element is gone; its node stays in the scene and its behaviour must not touch it.
  loop().RunHeadlessFrames(3);
  EXPECT_FALSE(node->destroyed());
}

}  // namespace
