/*
 * Runs scenes, windows and host callbacks through real frames and checks who reacts to the back
 * button, a lost network or a forced update. FrameScene and CountingWindow count the back taps
 * that reach them, and Windows() lists what is left on the stack, so a test can tell who handled a
 * tap from what it closed. Most network changes are made by calling the status callback directly,
 * since StartScene takes it off the host unless asked to keep it.
 */
#include "app/frame/force_update_window.h"
#include "app/frame/my_window_element.h"
#include "app/net/session_config.h"
#include "tests/app/frame/scene_fixture.h"

using namespace app;

namespace {

// BackTap counts and does not call the base, so the scene stays in place and the tests can go on
// reading it.
class FrameScene : public MyScene {
 public:
  void BackTap() override { ++backTaps; }
  int backTaps = 0;
};

// A window that records its back action and then pops as the base does.
class CountingWindow : public WindowElement {
 public:
  explicit CountingWindow(const std::string& id) : WindowElement(id) {}
  void BackTap() override {
    ++backTaps;
    WindowElement::BackTap();
  }
  int backTaps = 0;
};

class PlainScene : public RootScene {};

class SceneFrameTest : public scenetest::SceneTest {
 protected:
  // Names from the bottom of the stack to the top, hidden windows included.
  std::vector<std::string> Windows(RootScene& s) {
    std::vector<std::string> out;
    for (auto& w : s.container->mWindows) out.push_back(w->name());
    return out;
  }
};

TEST_F(SceneFrameTest, FrameSitsAboveTheSceneContent) {
  auto* scene = StartScene<FrameScene>("Frame");
  Frames();
  ASSERT_TRUE(scene->backButton && scene->currency);
  EXPECT_EQ(scene->backButton->gameObject->parent(), scene->canvas->gameObject.get());
  EXPECT_FALSE(scene->currency->active());
  // Above the scene's own content: the last children of the canvas.
  auto& kids = scene->canvas->gameObject->children();
  // Ends the test when there are fewer than two children, as size() - 2 would otherwise wrap round
  // in the index below.
  ASSERT_GE(kids.size(), 2u);
  EXPECT_EQ(kids[kids.size() - 2].get(), scene->backButton->gameObject.get());
  EXPECT_EQ(kids.back().get(), scene->currency->gameObject.get());
  // Top left, inside the screen.
  engine::Vec2 back = CentreOf(*scene->backButton);
  EXPECT_GT(back.x, 60);
  EXPECT_LT(back.x, 400);
  EXPECT_GT(back.y, 60);
  EXPECT_LT(back.y, 400);

  Tap(*scene->backButton);
  EXPECT_EQ(scene->backTaps, 1);
}

TEST_F(SceneFrameTest, DeviceBackButtonRouting) {
  // One stack and what a single press of the back button must do to it. A normal window in front
  // takes the tap and closes. With only system windows open the scene takes it and the windows
  // stay. A system window over a normal one blocks it: both counts are 0 and both windows remain.
  struct Case {
    const char* name;
    std::vector<std::string> stack;  // bottom to top: "normal", "net", "update"
    int sceneBackTaps;
    int normalBackTaps;
    std::vector<std::string> after;
  };
  const std::vector<Case> cases = {
      {"no window", {}, 1, 0, {}},
      {"only the network error", {"net"}, 1, 0, {"Network Error"}},
      {"only the forced update", {"update"}, 1, 0, {"ForceUpdateWindow"}},
      {"both system windows", {"update", "net"}, 1, 0, {"ForceUpdateWindow", "Network Error"}},
      {"a normal window", {"normal"}, 0, 1, {}},
      {"a normal window over a system one", {"net", "normal"}, 0, 1, {"Network Error"}},
      // The system window stays and the hidden window behind it is not closed.
      {"a system window over a normal one", {"normal", "net"}, 0, 0, {"Normal", "Network Error"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets an engine of its own. The screen size and the link to the host belonged to
    // the old one, so they are set again before the scene starts.
    engine::Engine::Reset();
    engine::Screen::SetSize({1125, 2436});
    ConnectHostToFrameLoop(loop());
    auto* scene = StartScene<FrameScene>("Frame");
    std::shared_ptr<CountingWindow> normal;
    for (const auto& kind : c.stack) {
      if (kind == "normal") {
        normal = std::make_shared<CountingWindow>("Normal");
        scene->LoadWindow(normal);
      } else if (kind == "net") {
        scene->LoadWindow(std::make_shared<NetErrorWindow>());
      } else {
        scene->LoadWindow(std::make_shared<ForceUpdateWindow>());
      }
    }
    Frames(2);
    PressBack();
    EXPECT_EQ(scene->backTaps, c.sceneBackTaps);
    if (normal) {
      EXPECT_EQ(normal->backTaps, c.normalBackTaps);
    }
    EXPECT_EQ(Windows(*scene), c.after);
  }
}

TEST_F(SceneFrameTest, SceneWithoutTheFrameIgnoresTheBackButton) {
  auto* scene = StartScene<PlainScene>("Plain");
  auto w = std::make_shared<CountingWindow>("Normal");
  scene->LoadWindow(w);
  Frames(2);
  PressBack();
  PressBack();
  // A tap that reached the window would raise its count and pop it, so the two checks show that it
  // got neither press.
  EXPECT_EQ(w->backTaps, 0);
  EXPECT_EQ(Windows(*scene), std::vector<std::string>{"Normal"});
}

TEST_F(SceneFrameTest, NetworkLossShowsOneWindowAndRegainPopsIt) {
  auto* scene = StartScene<FrameScene>("Frame");
  auto settings = std::make_shared<CountingWindow>("Settings");
  scene->LoadWindow(settings);
  MyScene::NetworkStatusDidUpdate(Bridge::NetworkStatus::NotReachable);
  MyScene::NetworkStatusDidUpdate(Bridge::NetworkStatus::NotReachable);
  Frames(3);
  EXPECT_EQ(Windows(*scene), (std::vector<std::string>{"Settings", "Network Error"}));
  EXPECT_TRUE(NetErrorWindow::NetErrorShow);
  EXPECT_FALSE(settings->active());
  // Two windows are on the stack but the count is 1, because GetWindowCount leaves the error
  // window out.
  EXPECT_EQ(scene->container->GetWindowCount(), 1);

  MyScene::NetworkStatusDidUpdate(Bridge::NetworkStatus::ReachableViaWiFi);
  // The second regain finds no error window and must not pop Settings in its place.
  MyScene::NetworkStatusDidUpdate(Bridge::NetworkStatus::ReachableViaWWAN);
  EXPECT_FALSE(NetErrorWindow::NetErrorShow);
  EXPECT_EQ(Windows(*scene), std::vector<std::string>{"Settings"});
  EXPECT_TRUE(settings->active());
}

TEST_F(SceneFrameTest, RegainPopsTheErrorWindowEvenWhenAnotherIsAboveIt) {
  auto* scene = StartScene<FrameScene>("Frame");
  MyScene::NetworkStatusDidUpdate(Bridge::NetworkStatus::NotReachable);
  scene->LoadWindow(std::make_shared<CountingWindow>("Opened Later"));
  // The error window is not in front here, so simply popping the top one would close the wrong
  // window.
  MyScene::NetworkStatusDidUpdate(Bridge::NetworkStatus::ReachableViaWiFi);
  EXPECT_EQ(Windows(*scene), std::vector<std::string>{"Opened Later"});
}

TEST_F(SceneFrameTest, HostCallbacksAreRegisteredOnceAcrossSceneChanges) {
  SetHost("WOODSPIN_HOST_OFFLINE", "1");
  engine::LogCapture log;
  auto* first = StartScene<FrameScene>("First", true);
  Frames(3);
  // The host reports the current status once per registration.
  EXPECT_EQ(log.Count("Network status 0"), 1);
  EXPECT_EQ(Windows(*first), std::vector<std::string>{"Network Error"});

  auto* second = first->ChangeScene<FrameScene>("Second");
  Frames(2);
  auto* third = second->ChangeScene<FrameScene>("Third");
  Frames(3);
  // Two scene changes brought no new report, which a second registration would have caused.
  EXPECT_EQ(log.Count("Network status 0"), 1);
  // Still offline: the new scene shows the error window again, once.
  EXPECT_EQ(Windows(*third), std::vector<std::string>{"Network Error"});

  PressBack();
  // With only the error window open the tap goes to the scene, and one press counts once although
  // three scenes have been started.
  EXPECT_EQ(third->backTaps, 1);
  EXPECT_EQ(RootScene::GetCurrentSceneScript(), third);
}

TEST_F(SceneFrameTest, FramedWindowClosesByItsCloseButton) {
  auto* scene = StartScene<FrameScene>("Frame");
  auto below = std::make_shared<CountingWindow>("Below");
  auto w = std::make_shared<MyWindowElement>("Framed", "Settings");
  w->bulletin->SetSize({900, 600});
  scene->LoadWindow(below);
  scene->LoadWindow(w);
  // The content is scaled during the pop-in, so positions are measured once it has its full size;
  // 30 frames cover the 25 it takes.
  Frames(30);  // pop-in over
  EXPECT_EQ(w->title->text->text(), "Settings");
  engine::Vec2 panel = CentreOf(*w->bulletin), close = CentreOf(*w->close);
  EXPECT_GT(close.x, panel.x + 300);
  EXPECT_LT(close.y, panel.y - 300);  // on the top-right corner
  engine::LogCapture log;
  Tap(*w->close);
  EXPECT_EQ(log.Count("Close tap"), 1);
  EXPECT_EQ(Windows(*scene), std::vector<std::string>{"Below"});
  EXPECT_EQ(scene->backTaps, 0);
}

TEST_F(SceneFrameTest, ForcedUpdateOpensTheUpdatePage) {
  auto* scene = StartScene<FrameScene>("Frame");
  auto w = std::make_shared<ForceUpdateWindow>();
  scene->LoadWindow(w);
  Frames(30);
  EXPECT_FALSE(w->close->active());
  engine::LogCapture log;
  GlobalConfig::updateUrl = "ftp://example.test/refused";
  Tap(*w->update);
  EXPECT_EQ(log.Count("Update button tap"), 1);
  // The address in the log shows that the tap passed it on to the host.
  EXPECT_TRUE(log.Contains("ftp://example.test/refused")) << "the host was not asked";
  GlobalConfig::updateUrl.reset();
  Tap(*w->update);
  EXPECT_EQ(log.Count("No update URL"), 1);
  PressBack();
  EXPECT_EQ(Windows(*scene), std::vector<std::string>{"ForceUpdateWindow"});
}

}  // namespace

namespace {

// The host's exit request is sticky for the process, so it is made in a child process.
TEST_F(SceneFrameTest, HostExitRequestEndsTheLoop) {
  // In this style GoogleTest starts the test program again for the child and runs this test from
  // its beginning, so SetUp is repeated there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child exits with 0 only if no quit was requested before Bridge::Exit and one was after the
  // next frame, so a request already present fails too.
  EXPECT_EXIT(
      {
        Frames(2);
        bool before = loop().quitRequested();
        Bridge::Exit();
        Frames(1);
        std::_Exit(!before && loop().quitRequested() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
