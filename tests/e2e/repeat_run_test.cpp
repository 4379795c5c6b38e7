// Runs that repeat: the same seed, input and command give the same frames, state hash and
// pictures against a server slowed down on purpose; a recorded window run replays headless
// to the same hash; headless pictures are the window's, without seams.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/media/texture.h"
#include "tests/app/program_run.h"
#include "tests/e2e/delay_proxy.h"
#include "tests/e2e/seam_finder.h"
#include "tests/server/server_process.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary mode so that picture bytes arrive unchanged. A file that cannot be opened gives
// an empty string, which is why callers check for emptiness before comparing.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// What one run printed that says which run it was.
struct RunFacts {
  // The whole output is kept for failure messages. An empty hash or a frame count of -1 means the
  // run never printed that line.
  apptest::ProgramRun run;
  std::string hash;
  long frames = -1;
};

RunFacts Facts(apptest::ProgramRun run) {
  RunFacts f{std::move(run)};
  const std::string& out = f.run.output;
  // "State hash " is 11 characters long; the hash is the rest of that line.
  if (auto at = out.find("State hash "); at != std::string::npos)
    f.hash = out.substr(at + 11, out.find('\n', at) - at - 11);
  // Skips the 21 characters of the phrase; atol then reads digits up to the first other character.
  if (auto at = out.find("Woodspin exits after "); at != std::string::npos) f.frames = std::atol(out.c_str() + at + 21);
  return f;
}

// Asks the shell whether xvfb-run is on the path; the tests that need a window are skipped without
// it.
bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// Gives each test a folder of its own and each run inside it separate settings and data, so
// nothing saved by one run can change the next.
class RepeatRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel test programs apart, the test name the tests of one program.
    // Names of parameterized tests contain a slash, so the path can be several folders deep.
    dir = fs::temp_directory_path() /
          ("woodspin-repeat-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    // A failed test leaves its folder behind, so its pictures, logs and recordings can be looked
    // at.
    if (!HasFailure()) fs::remove_all(dir);
  }
  // Private settings and data for run `name`; ads end watched.
  std::string Env(const std::string& name) const {
    return "SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=" + (dir / name / "config").string() +
           " XDG_DATA_HOME=" + (dir / name / "data").string() + " WOODSPIN_HOST_AD_OUTCOME=success";
  }
  fs::path dir;
};

struct SlowServerCase {
  const char* name;
  const char* args;  // after --server URL; FILE stands for the run's screenshot
};

// RepeatRunTest is a plain fixture that the TEST_F tests use too; the interface adds the parameter
// that TEST_P needs.
class SlowServerTest : public RepeatRunTest, public ::testing::WithParamInterface<SlowServerCase> {};

TEST_P(SlowServerTest, TheSameSeedInputAndCommandGiveTheSameRunHoweverSlowTheServer) {
  if (!apptest::AppAcceptsLocalServer()) GTEST_SKIP() << apptest::kReleaseBuildTalksOnlyToTheProduct;
  const SlowServerCase& c = GetParam();
  // A hand-written script: throws by the tap area's node, and a back press at the end.
  std::ofstream(dir / "throws.txt") << "# throw knives at a steady beat\n"
                                    << "GameScene+90 tap Weapon Trigger\n"
                                    << "GameScene+150 tap Weapon Trigger\n"
                                    << "GameScene+210 tap 562 1800\n"
                                    << "GameScene+270 tap Weapon Trigger\n"
                                    << "GameScene+400 tap Weapon Trigger\n"
                                    << "GameScene+460 tap Weapon Trigger\n";
  // No delay, then each chunk both ways held 10-60 ms, then 80-200 ms.
  const int delays[3][2] = {{0, 0}, {10, 60}, {80, 200}};
  std::vector<RunFacts> runs;
  std::vector<std::string> pictures;
  for (int i = 0; i < 3; ++i) {
    const std::string name = "run" + std::to_string(i);
    // Server and proxy live for one pass of the loop, so each run meets a fresh server with an
    // empty folder. The proxy is declared second and thus goes away before the server it forwards
    // to.
    server_test::ServerProcess server((dir / name / "server").string(), (dir / name / "server.log").string());
    // A different seed for each run gives each its own series of delays, the same whenever the
    // test is repeated.
    e2e::DelayProxy proxy(server.Port(), delays[i][0], delays[i][1], 11 + i);
    std::string args = c.args;
    const fs::path shot = dir / (name + ".png");
    // Each case must contain FILE: without it, find returns npos and replace throws. INPUT is
    // optional and checked first.
    args.replace(args.find("FILE"), 4, shot.string());
    if (args.find("INPUT") != std::string::npos) args.replace(args.find("INPUT"), 5, (dir / "throws.txt").string());
    // The first run also goes through the proxy, with no delay, so the three commands differ only
    // in their proxy address and file paths.
    runs.push_back(Facts(apptest::RunApp("--headless --hash --seed 7 --scene GameScene --server " + proxy.Url() + " " + args,
                                         Env(name))));
    ASSERT_EQ(runs.back().run.status, 0) << runs.back().run.output;
    // Shows that traffic really passed through the delays. If the app had not talked to the
    // server, equal results would say nothing about slowness.
    if (i > 0) {
      EXPECT_GT(proxy.chunksDelayed(), 4) << "the slowed server answered";
    }
    pictures.push_back(ReadFile(shot));
  }
  // Missing hashes or pictures would compare equal in all runs, so the first run must have
  // produced them.
  ASSERT_FALSE(runs[0].hash.empty()) << runs[0].run.output;
  ASSERT_GT(runs[0].frames, 0);
  ASSERT_FALSE(pictures[0].empty());
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(runs[i].frames, runs[0].frames) << "run " << i;
    EXPECT_EQ(runs[i].hash, runs[0].hash) << "run " << i;
    // EXPECT_TRUE keeps a failure readable; EXPECT_EQ would print both PNG files.
    EXPECT_TRUE(pictures[i] == pictures[0]) << "run " << i << ": the screenshot's bytes differ";
  }
}

// One case lets the app play by itself up to the win window, the other feeds the written script
// for a fixed 700 frames. The last argument names the tests after the cases instead of numbering
// them.
INSTANTIATE_TEST_SUITE_P(
    Runs, SlowServerTest,
    ::testing::Values(SlowServerCase{"autoplay", "--autoplay 6 --screenshot FILE --at WinWindow+30"},
                      SlowServerCase{"script", "--input INPUT --frames 700 --screenshot FILE --at GameScene+480"}),
    [](const ::testing::TestParamInfo<SlowServerCase>& info) { return std::string(info.param.name); });

TEST(SeamFinderTest, FindsAOnePixelLineAndNothingInSmoothOrBoldArt) {
  const int w = 300, h = 200;
  // Four bytes a pixel, row after row: pixel (x, y) starts at (y * 300 + x) * 4.
  std::vector<uint8_t> px(w * h * 4, 0);
  auto set = [&](int x, int y, uint8_t v) {
    uint8_t* p = &px[(y * w + x) * 4];
    p[0] = p[1] = p[2] = v;
    p[3] = 255;
  };
  // Brightness rises by one every three pixels, from 40 to 139, too gently to count as an edge.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) set(x, y, static_cast<uint8_t>(40 + x / 3));  // a gradient
  // Six rows high with sharp edges: the finder must look for thin lines, not just for contrast.
  for (int y = 50; y < 56; ++y)
    for (int x = 0; x < w; ++x) set(x, y, 250);  // a bold bar: not a seam
  EXPECT_EQ(e2e::LongestSeam(px.data(), w, h).length, 0);
  // Covers x = 20 to 119 in a single row, hence the start of 20 and the length of 100 expected
  // below.
  for (int x = 20; x < 120; ++x) set(x, 128, 0);  // what the software filler leaves
  e2e::Seam s = e2e::LongestSeam(px.data(), w, h);
  EXPECT_TRUE(s.horizontal);
  EXPECT_EQ(s.at, 128);
  EXPECT_EQ(s.from, 20);
  EXPECT_EQ(s.length, 100);
}

// The longest seam in a screenshot (a PNG).
e2e::Seam SeamIn(const fs::path& png) {
  auto t = engine::Texture::LoadFile(png);
  // An unreadable picture is reported as a seam of 1048576 pixels, so the caller's length limit
  // fails; a length of 0 would pass as a clean picture.
  if (!t) return {true, -1, 0, 1 << 20};
  return e2e::LongestSeam(t->rgba().data(), t->width(), t->height());
}

TEST_F(RepeatRunTest, GalleryAndWinWindowPicturesHaveNoSeams) {
  if (!apptest::AppAcceptsLocalServer()) GTEST_SKIP() << apptest::kReleaseBuildTalksOnlyToTheProduct;
  // The gallery runs without a server; only the win window further down needs one.
  auto gallery = apptest::RunApp("--headless --seed 3 --scene Gallery --screenshot " + (dir / "gallery.png").string() +
                                     " --at Gallery+30",
                                 Env("gallery"));
  ASSERT_EQ(gallery.status, 0) << gallery.output;
  server_test::ServerProcess server((dir / "server").string(), (dir / "server.log").string());
  auto win = apptest::RunApp("--headless --seed 3 --scene GameScene --autoplay 6 --server " + server.Url() +
                                 " --screenshot " + (dir / "win.png").string() + " --at WinWindow+30",
                             Env("win"));
  ASSERT_EQ(win.status, 0) << win.output;
  for (const char* name : {"gallery.png", "win.png"}) {
    e2e::Seam s = SeamIn(dir / name);
    // Matches shorter than 12 pixels are tolerated.
    EXPECT_LT(s.length, 12) << name << ": " << s.ToString();
  }
}

TEST_F(RepeatRunTest, HeadlessPicturesAreTheWindowsPictures) {
  if (!HaveXvfb()) GTEST_SKIP() << "no Xvfb on this machine";
  const std::string args = "--seed 3 --scene Gallery --size 1125x2436 --frames 30 --screenshot ";
  auto headless = apptest::RunApp("--headless " + args + (dir / "headless.png").string(), Env("headless"));
  ASSERT_EQ(headless.status, 0) << headless.output;
  // The virtual screen of 1280x2600 is larger than the 1125x2436 window, so the window fits whole.
  // The env command is needed because the shell takes assignments only in front of a command;
  // after xvfb-run they would be plain arguments.
  auto window = apptest::RunApp(args + (dir / "window.png").string(),
                                "SDL_VIDEODRIVER=x11 xvfb-run -a -s '-screen 0 1280x2600x24' env " + Env("window"));
  ASSERT_EQ(window.status, 0) << window.output;
  auto a = engine::Texture::LoadFile(dir / "headless.png"), b = engine::Texture::LoadFile(dir / "window.png");
  ASSERT_TRUE(a && b);
  // The loop below indexes both pictures with the first one's size, so the sizes must agree before
  // it runs.
  ASSERT_EQ(a->width(), b->width());
  ASSERT_EQ(a->height(), b->height());
  size_t differ = 0;
  // Each comparison adds 0 or 1. Decoded pixels are compared here, not the bytes of the PNG files.
  for (size_t i = 0; i < a->rgba().size(); ++i) differ += a->rgba()[i] != b->rgba()[i];
  EXPECT_EQ(differ, 0u) << "bytes that differ between the headless and the window picture";
}

TEST_F(RepeatRunTest, ARecordedWindowRunReplayedHeadlessReachesTheSameHash) {
  if (!apptest::AppAcceptsLocalServer()) GTEST_SKIP() << apptest::kReleaseBuildTalksOnlyToTheProduct;
  if (!HaveXvfb()) GTEST_SKIP() << "no Xvfb on this machine";
  const fs::path recording = dir / "played.txt";
  // The window's player is the autoplayer: its taps go through the window's input queue and
  // into the recording like a person's.
  RunFacts window;
  {
    // The inner block ends this server before the replay starts its own in another folder, so the
    // replay does not meet progress the window run left behind.
    server_test::ServerProcess server((dir / "server-window").string(), (dir / "server-window.log").string());
    window = Facts(apptest::RunApp("--seed 5 --hash --size 1125x2436 --scene GameScene --autoplay 2 --server " +
                                       server.Url() + " --record " + recording.string(),
                                   "SDL_VIDEODRIVER=x11 xvfb-run -a -s '-screen 0 1280x2600x24' env " + Env("window")));
  }
  ASSERT_EQ(window.run.status, 0) << window.run.output;
  ASSERT_FALSE(window.hash.empty()) << window.run.output;
  EXPECT_NE(ReadFile(recording).find(" down 9 "), std::string::npos) << "the autoplayer's taps are recorded";
  server_test::ServerProcess server((dir / "server-replay").string(), (dir / "server-replay.log").string());
  // The replay uses the same seed but no --autoplay: the taps come from the recording alone. The
  // frame count of the window run makes both stop at the same frame, where the hashes can be
  // compared.
  RunFacts replay = Facts(apptest::RunApp("--headless --seed 5 --hash --scene GameScene --server " + server.Url() +
                                              " --input " + recording.string() + " --frames " +
                                              std::to_string(window.frames),
                                          Env("replay")));
  ASSERT_EQ(replay.run.status, 0) << replay.run.output;
  EXPECT_EQ(replay.frames, window.frames);
  EXPECT_EQ(replay.hash, window.hash) << "window:\n" << window.run.output << "\nreplay:\n" << replay.run.output;
}

}  // namespace
