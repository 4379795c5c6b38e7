// The runner as the app uses it: options from the command line, a headless run of N
// frames that rasterises only the frame the screenshot asks for.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/runner.h"
#include "tests/engine/render/scene_fixture.h"

using namespace engine;

namespace {

TEST(RunOptionsTest, ReadsItsOptionsAndLeavesTheRest) {
  const char* argv[] = {"woodspin", "--scene", "Main", "--headless", "--frames", "5",
                        "--screenshot", "out.png", "--size", "200x400"};
  RunOptions o;
  std::vector<std::string> rest;
  std::string error;
  ASSERT_TRUE(RunOptions::Parse(10, argv, o, rest, error)) << error;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 5);
  EXPECT_EQ(o.screenshot, "out.png");
  EXPECT_EQ(o.width, 200);
  EXPECT_EQ(o.height, 400);
  EXPECT_EQ(rest, (std::vector<std::string>{"--scene", "Main"}));
}

TEST(RunOptionsTest, RefusesMalformedValues) {
  const std::vector<std::vector<const char*>> cases = {
      {"--frames", "0"}, {"--frames", "ten"}, {"--frames"},       {"--size", "200"},
      {"--size", "0x5"}, {"--size", "20x"},   {"--size", "axb"},  {"--screenshot"},
  };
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
    if (FrameLoop::Current().frameCount() == 5) node().GetComponent<Graphic>()->SetColor({0, 1, 0, 1});
  }
};

class RunnerTest : public enginetest::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    auto* g = Panel(canvasNode, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 600}, {1, 0, 0, 1});
    g->node().AddComponent<GreenAtFive>();
    shot = dataDir / "shot.png";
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
  Runner runner(o);
  EXPECT_EQ(runner.Run(), 0);
  EXPECT_EQ(loop().frameCount(), 5);
  EXPECT_EQ(runner.framesDrawn(), 1);  // only the frame looked at
  auto png = Texture::LoadFile(shot);
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width(), 150);
  EXPECT_EQ(png->height(), 300);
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
  ASSERT_TRUE(runner.Open());
  EXPECT_EQ(Screen::Size(), (Vec2{1125, 2436}));
  EXPECT_EQ(runner.Run(), 0);
  EXPECT_EQ(loop().frameCount(), 3);
  EXPECT_EQ(runner.framesDrawn(), 0);
}

TEST_F(RunnerTest, UnwritableScreenshotFailsTheRun) {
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

TEST_F(RunnerTest, QuitRequestEndsTheRun) {
  struct QuitAtThree : Component {
    void OnUpdate() override {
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
