#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

#include "app/dev/splash_scene.h"
#include "tests/app/frame/frame_fixture.h"
#include "tests/app/program_run.h"

using namespace app;

namespace {

class DevStartupTest : public frametest::FrameTest {};

TEST_F(DevStartupTest, SplashChangesSceneThenAWindowIsPushedAndPopped) {
  engine::LogCapture log;
  Start<dev::SplashScene>("SplashScene");
  EXPECT_EQ(log.Count("Root awake"), 1);
  loop().RunHeadlessFrames(1);
  EXPECT_EQ(log.Count("Splash start"), 1);
  auto* demo = dynamic_cast<dev::WindowDemoScene*>(RootScene::GetCurrentSceneScript());
  ASSERT_NE(demo, nullptr);
  EXPECT_EQ(demo->scene()->name(), "WindowDemoScene");
  loop().RunHeadlessFrames(2);
  ASSERT_NE(demo->container->FrontWindow(), nullptr);
  EXPECT_EQ(demo->container->FrontWindow()->name(), "DevWindow");
  loop().RunHeadlessFrames(40);
  EXPECT_TRUE(demo->windowPopped);
  EXPECT_EQ(demo->container->FrontWindow(), nullptr);
  EXPECT_EQ(CountNodesNamed("GlobalObject"), 1);
  EXPECT_EQ(scenes().sceneCount(), 1);
}

using apptest::ProgramRun;
using apptest::RunApp;

TEST(WoodspinProgram, HeadlessSixtyFramesRunTheSplashAndExitCleanly) {
  ProgramRun r = RunApp("--headless --frames 60");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("Root awake"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Splash start"), std::string::npos);
  EXPECT_NE(r.output.find("Window pushed"), std::string::npos);
  EXPECT_NE(r.output.find("Window popped"), std::string::npos);
  EXPECT_NE(r.output.find("after 60 frames"), std::string::npos);
}

TEST(WoodspinProgram, BadOptionsAreRefused) {
  for (const char* args : {"--frames", "--frames ten", "--scene NoSuchScene", "--bogus"}) {
    ProgramRun r = RunApp(std::string("--headless ") + args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.output.find("usage:"), std::string::npos) << args;
  }
}

}  // namespace
