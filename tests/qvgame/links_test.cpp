#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host_fixture.h"

namespace qvtest {
namespace {

// An opener that appends each argument it gets, one line each, to a file, and exits with the
// code given when it was made.
class LinkTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    opened = root / "opened.txt";
    MakeOpener(0);
  }

  void MakeOpener(int exitCode) {
    const auto script = root / "opener.sh";
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '"
                          << opened.string() << "'; done\nexit " << exitCode << "\n";
    chmod(script.c_str(), 0700);
    setenv("WOODSPIN_URL_OPENER", script.c_str(), 1);
  }

  std::string Opened() const {
    std::ifstream in(opened);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Waits for the opener to have written expected.
  bool WaitOpened(const std::string& expected) {
    return PumpUntil([&] { return Opened() == expected; });
  }

  // The same for links opened together: their openers run at once and may finish in
  // either order.
  bool WaitOpenedInAnyOrder(const std::string& a, const std::string& b) {
    return PumpUntil([&] { return Opened() == a + b || Opened() == b + a; });
  }

  std::filesystem::path opened;
};

TEST_F(LinkTest, OnlyWebLinksAreOpenedAndNeverThroughAShell) {
  const char* refused[] = {
      "file:///etc/passwd", "javascript:alert(1)", "ftp://example.test/", "", "-h",
      "http://", "https:///path", "https://a b", "https://x\n--help", "mailto:a@b.test",
      "/usr/bin/true",
  };
  for (const char* url : refused) {
    logLines.clear();
    qv_openUrl(url);
    EXPECT_TRUE(Logged("Refused")) << "not refused: " << url;
  }
  qv_openUrl(nullptr);

  // Shell syntax in a web link is only text to the opener.
  const std::string tricky = "https://example.test/a?b=1&c=$(touch%20x);d=`id`|e";
  qv_openUrl(tricky.c_str());
  qv_openUrl("HTTP://Example.TEST/");
  EXPECT_TRUE(WaitOpenedInAnyOrder(tricky + "\n", "HTTP://Example.TEST/\n")) << Opened();
  EXPECT_FALSE(std::filesystem::exists("x"));
}

TEST_F(LinkTest, RatingAndStorePagesComeFromTheSettings) {
  WriteSettings(R"js({"rateUrl": "https://rate.example.test/woodspin",
                    "storeUrl": "javascript:alert(1)"})js");
  qv_goRate();
  logLines.clear();
  qv_goApplicationMarket();
  EXPECT_TRUE(Logged("Refused"));
  EXPECT_TRUE(WaitOpened("https://rate.example.test/woodspin\n")) << Opened();
}

TEST_F(LinkTest, FailingOpenerIsLogged) {
  MakeOpener(3);
  qv_openUrl("https://example.test/");
  EXPECT_TRUE(PumpUntil([&] { return Logged("could not open https://example.test/"); }));

  setenv("WOODSPIN_URL_OPENER", (root / "missing-program").c_str(), 1);
  logLines.clear();
  qv_openUrl("https://example.test/");
  EXPECT_TRUE(Logged("Cannot start"));
}

}  // namespace
}  // namespace qvtest
