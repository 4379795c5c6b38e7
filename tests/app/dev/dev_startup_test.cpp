/*
 * Checks the development start-up at two levels. The fixture test runs the window demo inside the
 * test process and steps its frames by hand, looking at the scene's objects after each stage. The
 * program tests start the whole application through RunApp and judge it by its exit status and
 * printed output alone.
 */
#include <array>
#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <sys/wait.h>

#include "app/dev/splash_scene.h"
#include "tests/app/frame/frame_fixture.h"
#include "tests/app/program_run.h"

using namespace app;

namespace {

class DevStartupTest : public frametest::FrameTest {};

// Follows one window through its life: open after three frames in all, gone within the next forty,
// with the container empty afterwards.
TEST_F(DevStartupTest, TheWindowDemoPushesAWindowAndPopsIt) {
  engine::LogCapture log;
  Start<dev::WindowDemoScene>("WindowDemoScene");
  EXPECT_EQ(log.Count("Root awake"), 1);
  loop().RunHeadlessFrames(1);
  EXPECT_EQ(log.Count("WindowDemoScene start"), 1);
  // The cast gives null when another scene script is current, and the assertion stops the test
  // before it is used.
  auto* demo = dynamic_cast<dev::WindowDemoScene*>(RootScene::GetCurrentSceneScript());
  ASSERT_NE(demo, nullptr);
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

TEST(WoodspinProgram, HeadlessSixtyFramesRunTheStartUpAndExitCleanly) {
  // A first launch with nobody signed in: the start-up scene waits for a sign-in button.
  std::string dir = std::filesystem::temp_directory_path() / ("woodspin-startup-" + std::to_string(getpid()));
  // Both XDG directories point to a folder named after the process id, so settings saved on this
  // machine cannot change the result and parallel runs do not share files.
  ProgramRun r = RunApp("--headless --frames 60", "XDG_DATA_HOME=" + dir + " XDG_CONFIG_HOME=" + dir);
  std::filesystem::remove_all(dir);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("Root awake"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Splash start"), std::string::npos);
  EXPECT_NE(r.output.find("PreloadScene start"), std::string::npos);
  EXPECT_EQ(r.output.find("Login Login Login"), std::string::npos);
  EXPECT_NE(r.output.find("after 60 frames"), std::string::npos);
}

TEST(WoodspinProgram, BadOptionsAreRefused) {
  // In turn: an option without its value, a value that is not a number, an unknown scene and an
  // unknown option. Each must end with status 2 and the usage text.
  for (const char* args : {"--frames", "--frames ten", "--scene NoSuchScene", "--bogus"}) {
    ProgramRun r = RunApp(std::string("--headless ") + args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.output.find("usage:"), std::string::npos) << args;
  }
}

}  // namespace
