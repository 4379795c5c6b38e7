// The runner as the app uses it: options from the command line, a headless run of N
// frames that rasterises only the frame the screenshot asks for.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/moments.h"
#include "engine/core/state_hash.h"
#include "engine/render/runner.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input.h"
#include "engine/ui/input_script.h"
#include "tests/engine/render/scene_fixture.h"

using namespace engine;

namespace {

TEST(RunOptionsTest, ReadsItsOptionsAndLeavesTheRest) {
  const char* argv[] = {"woodspin", "--scene", "Main", "--headless", "--frames", "5",
                        "--screenshot", "out.png", "--size", "200x400"};
  RunOptions o;
  std::vector<std::string> rest;
  std::string error;
  // The count passed must match the number of argv entries, here 10 with the program name. Options
  // that Parse does not know land in rest with their values and in order, so --scene Main comes
  // through as two strings.
  ASSERT_TRUE(RunOptions::Parse(10, argv, o, rest, error)) << error;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 5);
  EXPECT_EQ(o.screenshot, "out.png");
  EXPECT_EQ(o.width, 200);
  EXPECT_EQ(o.height, 400);
  EXPECT_EQ(rest, (std::vector<std::string>{"--scene", "Main"}));
}

TEST(RunOptionsTest, ReadsTheRepeatableRunOptions) {
  // An --at belongs to the --screenshot just before it. So a.png and c.png become entries in
  // shots, while b.png, followed by another --screenshot instead of an --at, goes to the plain
  // screenshot field.
  const char* argv[] = {"woodspin", "--seed", "17", "--screenshot", "a.png", "--at", "GameScene+30",
                        "--screenshot", "b.png", "--screenshot", "c.png", "--at", "WinWindow#2",
                        "--record", "in.txt", "--hash", "--frames", "9"};
  RunOptions o;
  std::vector<std::string> rest;
  std::string error;
  ASSERT_TRUE(RunOptions::Parse(18, argv, o, rest, error)) << error;
  EXPECT_EQ(o.seed, 17u);
  EXPECT_EQ(o.screenshot, "b.png");  // without --at: frame --frames
  ASSERT_EQ(o.shots.size(), 2u);
  EXPECT_EQ(o.shots[0].file, "a.png");
  EXPECT_EQ(o.shots[0].at.ToString(), "GameScene+30");
  EXPECT_EQ(o.shots[1].at.name, "WinWindow");
  // "#2" picks the second time the moment comes. "GameScene+30" above uses the other suffix, an
  // offset in frames.
  EXPECT_EQ(o.shots[1].at.occurrence, 2);
  EXPECT_EQ(o.record, "in.txt");
  EXPECT_TRUE(o.hash);
  EXPECT_TRUE(o.repeatable()) << "a recording keeps fixed frames";
  EXPECT_TRUE(rest.empty());
}

TEST(RunOptionsTest, RefusesMalformedValues) {
  // Besides bad numbers and missing values, this covers combinations: an --at with no screenshot
  // before it, two --at for one screenshot, and --record together with --input.
  const std::vector<std::vector<const char*>> cases = {
      {"--frames", "0"}, {"--frames", "ten"}, {"--frames"},       {"--size", "200"},
      {"--size", "0x5"}, {"--size", "20x"},   {"--size", "axb"},  {"--screenshot"},
      {"--at", "Main"},  {"--screenshot", "a.png", "--at", "Main+x"},
      {"--screenshot", "a.png", "--at", "A", "--at", "B"},       {"--seed", "-1"},
      {"--seed", "x"},   {"--record", ""},    {"--input"},        {"--record", "f", "--input", "f"},
  };
  // Each case is copied because the program name is inserted in front, which makes args[1] the
  // option under test in the failure message.
  for (auto args : cases) {
    args.insert(args.begin(), "woodspin");
    RunOptions o;
    std::vector<std::string> rest;
    std::string error;
    EXPECT_FALSE(RunOptions::Parse(static_cast<int>(args.size()), args.data(), o, rest, error)) << args[1];
    EXPECT_FALSE(error.empty());
  }
}

// Turns its graphic green in frame 5: a screenshot of frame 5 must show it.
struct GreenAtFive : Component {
  void OnUpdate() override {
    // The Graphic must already sit on the same node, since the pointer is used unchecked. The
    // change happens during frame 5's update, so a picture of frame 5 is green only if drawing
    // follows the updates.
    if (FrameLoop::Current().frameCount() == 5) node().GetComponent<Graphic>()->SetColor({0, 1, 0, 1});
  }
};

// Every test here starts with a red panel in the middle of the canvas that turns green in frame 5,
// so the colour of the centre pixel tells whether a picture was taken before or after that.
class RunnerTest : public enginetest::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // Windows here live on SDL's offscreen video driver. Its OpenGL stack (Mesa's EGL)
    // keeps allocations past exit, which the leak checker would blame on the test; the
    // window then gets the software renderer, the rest of the window path is the same.
    setenv("SDL_VIDEO_EGL_DRIVER", "none", 1);
    // 600 of the 1125 reference units across: in a 150 pixel wide picture that is 600 * 150 / 1125
    // = 80 pixels, enough to cover the centre and leave the corners to the background.
    auto* g = Panel(canvasNode, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 600}, {1, 0, 0, 1});
    g->node().AddComponent<GreenAtFive>();
    shot = dataDir / "shot.png";
    // The folder has to exist before a screenshot can be written there;
    // UnwritableScreenshotFailsTheRun relies on folders below it that are not created.
    std::filesystem::create_directories(dataDir);
  }
  std::filesystem::path shot;
};

TEST_F(RunnerTest, HeadlessScreenshotIsFrameNAtTheAskedSize) {
  RunOptions o;
  o.headless = true;
  o.frames = 5;
  o.screenshot = shot;
  o.width = 150;
  o.height = 300;
  // Run is called without Open here, while other tests call Open first to look at the screen size;
  // both orders work.
  Runner runner(o);
  EXPECT_EQ(runner.Run(), 0);
  EXPECT_EQ(loop().frameCount(), 5);
  EXPECT_EQ(runner.framesDrawn(), 1);  // only the frame looked at
  auto png = Texture::LoadFile(shot);
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width(), 150);
  EXPECT_EQ(png->height(), 300);
  // Four bytes per pixel, rows from the top: row 150, column 75 is the centre of the 150 x 300
  // picture, and byte 1 is green.
  const uint8_t* centre = png->rgba().data() + (150 * 150 + 75) * 4;
  EXPECT_EQ(centre[0], 0);
  EXPECT_EQ(centre[1], 255);
  const uint8_t* corner = png->rgba().data() + (5 * 150 + 5) * 4;
  EXPECT_EQ(corner[1], 0);
}

TEST_F(RunnerTest, HeadlessDefaultsToTheReferenceSizeAndDrawsNothingUnasked) {
  RunOptions o;
  o.headless = true;
  o.frames = 3;
  Runner runner(o);
  // Opening is enough to set the screen size, so the default can be checked before any frame runs.
  ASSERT_TRUE(runner.Open());
  EXPECT_EQ(Screen::Size(), (Vec2{1125, 2436}));
  EXPECT_EQ(runner.Run(), 0);
  EXPECT_EQ(loop().frameCount(), 3);
  EXPECT_EQ(runner.framesDrawn(), 0);
}

TEST_F(RunnerTest, UnwritableScreenshotFailsTheRun) {
  // Declared before the runner so that it is already listening when the failed save is logged.
  LogCapture logs;
  RunOptions o;
  o.headless = true;
  o.frames = 2;
  o.screenshot = dataDir / "no" / "such" / "folder" / "shot.png";
  o.width = 60;
  o.height = 120;
  Runner runner(o);
  EXPECT_EQ(runner.Run(), 1);
  EXPECT_TRUE(logs.Contains("Cannot save"));
}

// Marks "Green" when it turns its graphic green at frame 5.
struct MarkGreen : Component {
  void OnUpdate() override {
    // Only the moment is marked here; the colour change comes from GreenAtFive on the fixture's
    // panel, in the same frame 5.
    if (FrameLoop::Current().frameCount() == 5) Moments::Get().Mark("Green");
  }
};

TEST_F(RunnerTest, ScreenshotsAtMomentsAreTakenThenTheRunEnds) {
  canvasNode->AddComponent<MarkGreen>();
  LogCapture logs;
  RunOptions o;
  o.headless = true;
  o.width = 60;
  o.height = 120;
  // Each moment is a name, an occurrence and a frame offset. Green is marked in frame 5, so its
  // offset of 2 gives frame 7. The list need not be in time order: start.png is second but is
  // taken while the panel is still red.
  o.shots = {{dataDir / "green.png", {"Green", 1, 2}}, {dataDir / "start.png", {"", 1, 1}}};
  Runner runner(o);
  EXPECT_EQ(runner.Run(), 0);
  EXPECT_EQ(loop().frameCount(), 7) << "no frame count: the run ends with its last screenshot";
  EXPECT_EQ(runner.framesDrawn(), 2);
  EXPECT_TRUE(logs.Contains("green.png at frame 7"));
  auto green = Texture::LoadFile(dataDir / "green.png"), start = Texture::LoadFile(dataDir / "start.png");
  ASSERT_TRUE(green && start);
  // Row 60, column 30 is the centre of a 60 x 120 picture, and + 1 picks the green byte: 255 after
  // frame 5, 0 while the panel is red.
  EXPECT_EQ(green->rgba()[(60 * 60 + 30) * 4 + 1], 255);
  EXPECT_EQ(start->rgba()[(60 * 60 + 30) * 4 + 1], 0);
}

TEST_F(RunnerTest, AScreenshotWhoseMomentNeverCameFailsTheRun) {
  LogCapture logs;
  RunOptions o;
  o.headless = true;
  o.frames = 4;
  o.width = 60;
  o.height = 120;
  // Nothing in this scene marks WinWindow, so the run reaches its 4 frames with the shot still
  // waiting. That counts as a failure, and the message names the moment without its occurrence, as
  // it is the first.
  o.shots = {{dataDir / "never.png", {"WinWindow", 1, 3}}};
  Runner runner(o);
  EXPECT_EQ(runner.Run(), 1);
  EXPECT_TRUE(logs.Contains("Screenshot " + (dataDir / "never.png").string() + " was not taken: the run ended before WinWindow+3"));
  EXPECT_FALSE(std::filesystem::exists(dataDir / "never.png"));
}

TEST_F(RunnerTest, TheStateHashRepeatsWithTheRunAndSeesAMovedNode) {
  // Each call builds its scene from nothing, so no state of an earlier run gets into the hash. The
  // qualified SceneTest::SetUp leaves out the red panel, and Box is the one rectangle in the
  // scene.
  auto run = [&](float x) {
    Engine::Reset();
    SceneTest::SetUp();
    Panel(canvasNode, "Box", {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 0}, {100, 100}, {1, 1, 1, 1});
    LogCapture logs;
    RunOptions o;
    o.headless = true;
    o.frames = 3;
    o.hash = true;
    Runner runner(o);
    EXPECT_EQ(runner.Run(), 0);
    for (auto& l : logs.lines())
      if (l.find("State hash ") != std::string::npos) return l.substr(l.find("State hash "));
    return std::string("no hash");
  };
  const std::string first = run(10);
  EXPECT_NE(first.find("scenes "), std::string::npos) << first;
  EXPECT_NE(first.find("physics "), std::string::npos) << first;
  EXPECT_EQ(run(10), first);
  // A shift of a thousandth of a unit is far below a pixel, and these runs draw no frame at all,
  // so the hash has to come from the state of the nodes and not from a picture.
  EXPECT_NE(run(10.001f), first);
}

TEST_F(RunnerTest, QuitRequestEndsTheRun) {
  struct QuitAtThree : Component {
    void OnUpdate() override {
      // The request made in frame 3's update lets that frame finish and stops the run well short
      // of its 100 frames, still with exit code 0.
      if (FrameLoop::Current().frameCount() == 3) FrameLoop::Current().RequestQuit();
    }
  };
  canvasNode->AddComponent<QuitAtThree>();
  RunOptions o;
  o.headless = true;
  o.frames = 100;
  o.width = 60;
  o.height = 120;
  Runner runner(o);
  EXPECT_EQ(runner.Run(), 0);
  EXPECT_EQ(loop().frameCount(), 3);
}

}  // namespace

namespace {

// A window on SDL's offscreen video driver: the real window path, with SDL events pushed as
// the desktop would send them.
struct TapRecorder : Component, PointerClickHandler {
  // The log is borrowed, not owned: the vector must outlive every click that can reach this node.
  explicit TapRecorder(std::vector<std::string>* log, std::string tag) : log(log), tag(std::move(tag)) {}
  void OnPointerClick(PointerEventData& d) override {
    // Positions are cut to whole pixels, so a tap at x 187.5 is logged as 187.
    log->push_back(tag + " click at " + std::to_string(static_cast<int>(d.position.x)) + "," +
                   std::to_string(static_cast<int>(d.position.y)));
  }
  std::vector<std::string>* log;
  std::string tag;
};

// Plays the desktop's part by filling SDL's queue from inside a frame. In a window run the runner
// picks the events up later; a headless run leaves them unread.
struct SdlScript : Component {
  void OnUpdate() override {
    auto frame = FrameLoop::Current().frameCount();
    SDL_Event e{};
    if (frame == 1) {
      // A mouse tap at the centre, and the same tap as a touch screen's mouse echo (ignored).
      for (Uint32 which : {Uint32{0}, SDL_TOUCH_MOUSEID}) {
        e = {};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 187;
        e.button.y = 406;
        SDL_PushEvent(&e);
        // SDL_PushEvent copies the event, so the same struct can be sent again as the release,
        // with button and position unchanged.
        e.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&e);
      }
      // A finger on the lower button, in normalised coordinates.
      e = {};
      e.type = SDL_FINGERDOWN;
      e.tfinger.fingerId = 77;
      // Fractions of the window: in 375 x 812 this is 0.5 * 375 = 187.5 and 0.75 * 812 = 609 from
      // the top.
      e.tfinger.x = 0.5f;
      e.tfinger.y = 0.75f;
      SDL_PushEvent(&e);
      e.type = SDL_FINGERUP;
      SDL_PushEvent(&e);
      e = {};
      e.type = SDL_KEYDOWN;
      e.key.keysym.sym = SDLK_ESCAPE;
      SDL_PushEvent(&e);
      e.key.repeat = 1;  // a held key repeats; the back button is pressed once
      SDL_PushEvent(&e);
    }
    if (frame == 3) {
      e = {};
      e.type = SDL_QUIT;
      SDL_PushEvent(&e);
    }
  }
};

TEST_F(RunnerTest, WindowTurnsSdlEventsIntoTapsBackButtonAndQuit) {
  std::vector<std::string> log;
  int back = 0;
  Input::SetBackButtonHandler([&] { ++back; });
  auto es = Node::Create("Event System");
  es->AddComponent<EventSystem>();
  auto* centre = Place(canvasNode, "Centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300});
  centre->AddComponent<Graphic>();
  centre->AddComponent<TapRecorder>(&log, "centre");
  // Anchors count from the bottom, touches from the top, so 0.25 here meets the finger's 0.75. At
  // 375 pixels wide, 300 units are 100 pixels: this rectangle spans about 559 to 659 down the
  // screen and Centre 356 to 456, so neither tap can hit both.
  auto* lower = Place(canvasNode, "Lower", {0.5f, 0.25f}, {0.5f, 0.5f}, {0, 0}, {300, 300});
  lower->AddComponent<Graphic>();
  lower->AddComponent<TapRecorder>(&log, "lower");
  canvasNode->AddComponent<SdlScript>();

  RunOptions o;
  o.frames = 50;
  o.width = 375;
  o.height = 812;
  {
    Runner runner(o);
    ASSERT_TRUE(runner.Open());
    EXPECT_EQ(Screen::Size(), (Vec2{375, 812}));
    EXPECT_EQ(runner.Run(), 0);
    EXPECT_EQ(runner.framesDrawn(), 3);  // a window draws every frame
  }
  // The handler holds a reference to the local back, so it must be cleared before the test
  // returns.
  Input::SetBackButtonHandler(nullptr);
  EXPECT_EQ(loop().frameCount(), 3);  // the quit came before frame 4
  EXPECT_TRUE(loop().quitRequested());
  EXPECT_EQ(log, (std::vector<std::string>{"centre click at 187,406", "lower click at 187,609"}));
  EXPECT_EQ(back, 1);
}

TEST_F(RunnerTest, WindowScreenshotIsTakenFromTheWindowAndTheRunStopsAtTheFrameCount) {
  RunOptions o;
  o.frames = 5;
  o.width = 240;
  o.height = 480;
  o.screenshot = shot;
  // No event ends this run; the frame count alone does.
  Runner runner(o);
  EXPECT_EQ(runner.Run(), 0);
  EXPECT_EQ(loop().frameCount(), 5);
  auto png = Texture::LoadFile(shot);
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width(), 240);
  EXPECT_EQ(png->height(), 480);
  const uint8_t* centre = png->rgba().data() + (240 * 240 + 120) * 4;
  EXPECT_EQ(centre[1], 255);  // frame 5's colour
}

}  // namespace

namespace {

// A window run records what the player did; the same scene run headless from the file sees
// the same taps at the same frames.
TEST_F(RunnerTest, ARecordedWindowRunReplaysHeadless) {
  // Reads canvasNode when called, not when defined, so the second call builds on the canvas of the
  // new scene. Each run gets its own log.
  auto build = [&](std::vector<std::string>& log) {
    auto es = Node::Create("Event System");
    es->AddComponent<EventSystem>();
    auto* centre = Place(canvasNode, "Centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300});
    centre->AddComponent<Graphic>();
    centre->AddComponent<TapRecorder>(&log, "centre");
    auto* lower = Place(canvasNode, "Lower", {0.5f, 0.25f}, {0.5f, 0.5f}, {0, 0}, {300, 300});
    lower->AddComponent<Graphic>();
    lower->AddComponent<TapRecorder>(&log, "lower");
  };
  // Outside the data folder, which a fresh engine set-up empties.
  const auto file = std::filesystem::temp_directory_path() / ("woodspin-played-" + std::to_string(getpid()) + ".txt");
  std::vector<std::string> windowLog, replayLog;
  // Counts over both runs: one press in the window and one from the replay make the 2 checked
  // below. The handler is set once and stays in place across Engine::Reset.
  int back = 0;
  Input::SetBackButtonHandler([&] { ++back; });
  build(windowLog);
  canvasNode->AddComponent<SdlScript>();
  std::string windowHash, replayHash;
  {
    LogCapture logs;
    RunOptions o;
    o.frames = 50;
    o.width = 375;
    o.height = 812;
    o.record = file;
    o.hash = true;
    Runner runner(o);
    EXPECT_EQ(runner.Run(), 0);
    for (auto& l : logs.lines())
      if (l.find("State hash") != std::string::npos) windowHash = l;
  }
  EXPECT_EQ(loop().frameCount(), 3);
  Engine::Reset();
  // Unlike the hash test, this calls the full RunnerTest set-up, because the red panel was part of
  // the recorded scene and must be in the hash again.
  SetUp();  // the fixture's scene again
  build(replayLog);
  canvasNode->AddComponent<SdlScript>();  // the same tree; headless, nothing reads its events
  {
    LogCapture logs;
    RunOptions o;
    o.headless = true;
    // The window run ended at frame 3 by its quit event; the replay has to stop at the same frame
    // for the two hashes to be comparable.
    o.frames = 3;
    o.input = file;  // its size line gives the screen
    o.hash = true;
    Runner runner(o);
    ASSERT_TRUE(runner.Open());
    EXPECT_EQ(Screen::Size(), (Vec2{375, 812}));
    EXPECT_EQ(runner.Run(), 0);
    for (auto& l : logs.lines())
      if (l.find("State hash") != std::string::npos) replayHash = l;
  }
  Input::SetBackButtonHandler(nullptr);
  EXPECT_EQ(replayLog, windowLog);
  // Fixes the actual taps, since the comparison above would also pass with two empty logs. The
  // check for a non-empty windowHash does the same for the hashes.
  EXPECT_EQ(windowLog, (std::vector<std::string>{"centre click at 187,406", "lower click at 187,609"}));
  EXPECT_EQ(back, 2);
  EXPECT_FALSE(windowHash.empty());
  EXPECT_EQ(replayHash, windowHash);
  std::filesystem::remove(file);
}

}  // namespace
