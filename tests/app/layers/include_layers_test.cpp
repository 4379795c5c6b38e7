// The layers of the app's rooms hold for every #include line, and the scan that says so
// catches the includes that would break them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "tests/app/layers/include_layers.h"

namespace {

namespace fs = std::filesystem;

// Runs the scan over the real source tree, whose path the build supplies as WOODSPIN_SOURCE_DIR.
// Every finding is joined into the failure message, so one run shows all the breaches.
TEST(IncludeLayersTest, EveryAppFileIncludesOnlyItsOwnRoomAndTheRoomsBelow) {
  auto findings = layers::ScanApp(WOODSPIN_SOURCE_DIR);
  std::string report;
  for (const auto& f : findings) report += f.file + ":" + std::to_string(f.line) + ": " + f.why + "\n";
  EXPECT_TRUE(findings.empty()) << report;
}

struct Case {
  const char* from;
  const char* to;
  bool allowed;
};

// Ranks decide each row. net (2) may include host (1) but not frame (4), and game and shop share
// rank 5, so neither may include the other. frame/menu (6) is a room of its own above game,
// although its path also begins with "frame/".
TEST(IncludeLayersTest, TheRuleFollowsTheRoomOrder) {
  const Case cases[] = {
      {"net/client.cpp", "net/user.h", true},
      {"net/client.cpp", "host/bridge.h", true},
      {"net/client.cpp", "platform/engine.h", true},
      {"net/client.cpp", "frame/toast.h", false},
      {"ui/button_element.cpp", "frame/root_scene.h", false},
      {"frame/toast.cpp", "ui/text_element.h", true},
      {"game/game_scene.cpp", "frame/root_scene.h", true},
      {"game/game_scene.cpp", "shop/shop_scene.h", false},  // beside, not below
      {"prizes/slot.cpp", "game/player.h", false},
      {"frame/root_scene.cpp", "frame/menu/main_scene.h", false},
      {"frame/menu/main_scene.cpp", "game/game_scene.h", true},
      {"frame/menu/main_scene.cpp", "frame/root_scene.h", true},
      {"game/game_scene.cpp", "frame/menu/main_scene.h", false},
      {"dev/gallery_scene.cpp", "frame/menu/main_scene.h", true},
      {"frame/menu/main_scene.cpp", "dev/gallery_scene.h", false},
      {"main.cpp", "dev/splash_scene.h", true},
      {"dev/splash_scene.cpp", "main.cpp", false},
      {"platform/engine.h", "host/bridge.h", false},
      {"toys/ball.cpp", "net/user.h", false},  // no such room
  };
  // Only whether a reason was given is compared, not its wording, so the messages can change
  // freely.
  for (const Case& c : cases)
    EXPECT_EQ(layers::RefusedInclude(c.from, c.to).empty(), c.allowed) << c.from << " -> " << c.to;
}

// A small tree of its own, with one include of each kind that breaks the layers.
class IncludeScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep parallel runs apart. The directory is still removed first,
    // because a crashed run with a reused id may have left files that the scan would pick up.
    root = fs::temp_directory_path() / ("woodspin_layers_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
  }
  void TearDown() override { fs::remove_all(root); }
  void Write(const std::string& path, const std::string& text) {
    fs::create_directories((root / path).parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // scan reads it.
    std::ofstream(root / path) << text;
  }
  std::vector<std::string> Found() {
    std::vector<std::string> out;
    for (const auto& f : layers::ScanApp(root)) out.push_back(f.file + ":" + std::to_string(f.line));
    return out;
  }
  fs::path root;
};

// <string> yields nothing because no such file lies beside client.cpp. "../frame/toast.h" is
// resolved to frame/toast.h and refused as upward, just like the full path. The platform file may
// include the engine directly.
TEST_F(IncludeScanTest, FindsUpwardSidewaysRelativeAndDirectEngineIncludes) {
  Write("app/net/user.h", "#pragma once\n");
  Write("app/frame/toast.h", "#pragma once\n");
  Write("app/net/client.cpp",
        "#include \"app/net/user.h\"\n"
        "#include <string>\n"
        "#include \"app/frame/toast.h\"\n"       // up
        "#include \"../frame/toast.h\"\n"        // up, by a relative path
        "#include \"engine/core/node.h\"\n");    // past platform/
  Write("app/game/a.cpp", "#include \"app/shop/b.h\"\n");  // beside
  Write("app/shop/b.h", "#pragma once\n");
  Write("app/platform/engine.h", "#include \"engine/core/node.h\"\n");
  std::vector<std::string> expected = {"app/game/a.cpp:1", "app/net/client.cpp:3", "app/net/client.cpp:4",
                                       "app/net/client.cpp:5"};
  auto found = Found();
  // Directory iteration has no fixed order, so the findings are sorted before comparison.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, expected);
}

TEST_F(IncludeScanTest, AFolderOutsideTheLayersIsReported) {
  Write("app/net/user.h", "#pragma once\n");
  Write("app/toys/ball.cpp", "#include \"app/net/user.h\"\n");
  EXPECT_EQ(Found(), std::vector<std::string>{"app/toys/ball.cpp:0"});
}

}  // namespace
