/*
 * Tests the host library's events other than ads: back button, exit, sharing, network status,
 * clipboard and log. Callbacks add to global counters and lists, which SetUp() resets, and the
 * tests compare these before and after qv_pump(), because callbacks may only run inside it. The
 * settings file decides whether the library reports itself offline.
 */
#include <filesystem>
#include <fstream>

#include "host_fixture.h"

namespace qvtest {
namespace {

// Global because the callbacks are plain functions and get no context pointer.
std::vector<int32_t> gStatuses;
int gBackPresses = 0;
int gExits = 0;
std::vector<int32_t> gShares;

void OnStatus(int32_t status) { gStatuses.push_back(status); }
void OnBack() { ++gBackPresses; }
void OnExit() { ++gExits; }
void OnShare(int32_t success) { gShares.push_back(success); }

class EventTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    gStatuses.clear();
    gBackPresses = 0;
    gExits = 0;
    gShares.clear();
  }
};

TEST_F(EventTest, CallbacksArriveOnlyInsidePump) {
  qv_backButtonDidTapCallback(OnBack);
  qv_setExitHandler(OnExit);
  qv_pressBackButton();
  qv_pressBackButton();
  qv_shareText("Join me", "https://example.test/i/42", OnShare);
  qv_exit();
  EXPECT_EQ(qv_exitRequested(), 1) << "the flag is for the app's loop, at once";
  EXPECT_EQ(gBackPresses, 0);
  EXPECT_EQ(gExits, 0);
  EXPECT_TRUE(gShares.empty());

  qv_pump();
  EXPECT_EQ(gBackPresses, 2);
  EXPECT_EQ(gExits, 1);
  EXPECT_EQ(gShares, std::vector<int32_t>{1});
  // A second pump must add nothing, since each event is delivered once.
  qv_pump();
  EXPECT_EQ(gBackPresses, 2);
  EXPECT_EQ(gExits, 1);
  EXPECT_EQ(gShares.size(), 1u);
}

TEST_F(EventTest, BackPressWithoutCallbackIsDropped) {
  qv_pressBackButton();
  qv_pump();
  // The callback is registered after a pump has passed, so a press that was kept for later would
  // show up here.
  qv_backButtonDidTapCallback(OnBack);
  qv_pump();
  EXPECT_EQ(gBackPresses, 0);
}

TEST_F(EventTest, NetworkStatusOnRegistrationThenOnlyOnChange) {
  WriteSettings(R"({"offline": true})");
  qv_networkStatusDidUpdateCallback(OnStatus);
  EXPECT_TRUE(gStatuses.empty());
  qv_pump();
  EXPECT_EQ(gStatuses, std::vector<int32_t>{QV_NOT_REACHABLE});
  qv_reloadSettings();  // forces a probe: same status, no call
  qv_pump();
  EXPECT_EQ(gStatuses.size(), 1u);

  // Registering again reports the current status to the new callback.
  qv_networkStatusDidUpdateCallback(OnStatus);
  qv_pump();
  // The extra parentheses keep the preprocessor from splitting the macro's arguments at the comma
  // inside the braces.
  EXPECT_EQ(gStatuses, (std::vector<int32_t>{QV_NOT_REACHABLE, QV_NOT_REACHABLE}));
}

TEST_F(EventTest, ChangedSettingsFileIsNoticedByTheProbe) {
  WriteSettings(R"({"offline": false, "debug": true})");
  qv_networkStatusDidUpdateCallback(OnStatus);
  qv_pump();
  ASSERT_EQ(gStatuses.size(), 1u);
  EXPECT_EQ(qv_isDebug(), 1);
  // Edit the file by hand, as a developer would; the library picks it up within 2 seconds.
  std::ofstream(configDir / "host.json") << R"({"offline": true, "debug": false, "x": 1})";
  // Waits up to 4 seconds, twice the time the library may take to notice, and returns as soon as
  // the debug flag has changed.
  EXPECT_TRUE(PumpUntil([] { return qv_isDebug() == 0; }, 4.0));
  EXPECT_EQ(gStatuses.back(), QV_NOT_REACHABLE);
}

TEST_F(EventTest, ShareAndCopyFillTheClipboard) {
  qv_copyText("12345");
  EXPECT_STREQ(qv_getClipboardText(), "12345");
  qv_shareText("Code 42", "https://example.test/i/42", nullptr);
  EXPECT_STREQ(qv_getClipboardText(), "Code 42 https://example.test/i/42");
  // With an empty link the text stands alone, without the joining blank.
  qv_shareText("only text", "", nullptr);
  EXPECT_STREQ(qv_getClipboardText(), "only text");
  EXPECT_TRUE(Logged("Share: only text"));
}

TEST_F(EventTest, EffectsAreLogged) {
  qv_vibrate(0.5f);
  qv_report("SERVER_NETWORK_ERR", R"({"type":"POST"})");
  qv_print("hello");
  EXPECT_TRUE(Logged("Vibrate 0.50 s"));
  EXPECT_TRUE(Logged(R"(Report SERVER_NETWORK_ERR {"type":"POST"})"));
  EXPECT_TRUE(Logged("hello"));
}

}  // namespace
}  // namespace qvtest
