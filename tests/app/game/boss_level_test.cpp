/*
 * Tests the boss banner by running headless frames and watching the count of stopCallback runs,
 * the background node's active flag and the animator's current state. The first test plays two
 * shows on one component, to see that the second starts afresh and reuses the banner. The other
 * points the resource root at a folder without assets, where the banner has to end in the first
 * frame.
 */
#include <gtest/gtest.h>

#include "app/game/boss_level_behaviour.h"
#include "app/platform/engine.h"
#include "tests/engine/core/engine_fixture.h"

using namespace engine;

namespace {

class BossLevelTest : public enginetest::EngineTest {
 protected:
  // Frames until the banner's callback has run `count` times (-1 if not within `limit`).
  int FramesUntil(const int& stops, int count, int limit = 400) {
    // `count` is a total since the counter was made, so a second show waits for 2. The check
    // follows the frame, so at least one frame is run.
    for (int f = 1; f <= limit; ++f) {
      loop().RunHeadlessFrames(1);
      if (stops >= count) return f;
    }
    return -1;
  }
};

TEST_F(BossLevelTest, EachShowPlaysTheBannerOnceThenCallsBackAndHides) {
  auto bg = Node::Create("Boss Level Bg");
  bg->SetLocalScale({500, 500, 1});
  // Starting inactive lets the check after Show prove that Show itself turned the node on.
  bg->SetActive(false);
  auto* boss = bg->AddComponent<app::BossLevelBehaviour>();
  int stops = 0;
  boss->stopCallback = [&stops] { ++stops; };
  boss->Show();  // before the banner exists: its own set-up plays "Show"
  EXPECT_TRUE(bg->activeSelf());
  loop().RunHeadlessFrames(1);
  ASSERT_NE(boss->banner(), nullptr);
  EXPECT_EQ(boss->banner()->transform().parent(), bg.get());
  EXPECT_EQ(boss->banner()->name(), "BossLevel");
  EXPECT_EQ(boss->banner()->spriteRenderer()->sortingOrder(), 3);
  EXPECT_NE(boss->banner()->spriteRenderer()->sprite(), nullptr) << "the banner picture is built";
  ASSERT_NE(boss->animator, nullptr) << "the controller is built";
  EXPECT_EQ(boss->animator->GetCurrentStateInfo(0).name, "Show");

  // The show lasts 1.8 s: about 108 frames, then one callback and the node goes inactive.
  int frames = FramesUntil(stops, 1);
  // One frame of the show has already run above, so a little under 108 is expected; the range also
  // allows for the frame on which the end is noticed.
  EXPECT_GE(frames, 100);
  EXPECT_LE(frames, 115);
  EXPECT_FALSE(bg->activeSelf());
  EXPECT_EQ(boss->animator->GetCurrentStateInfo(0).name, "Idle");
  loop().RunHeadlessFrames(30);
  EXPECT_EQ(stops, 1);

  auto* banner = boss->banner();
  boss->Show();
  EXPECT_EQ(boss->animator->GetCurrentStateInfo(0).name, "Show");
  // A show resumed near its end would call back well before 100 frames.
  EXPECT_GE(FramesUntil(stops, 2), 100) << "shown again from the start";
  EXPECT_EQ(boss->banner(), banner) << "built once";
  EXPECT_EQ(bg->childCount(), 1);
}

TEST_F(BossLevelTest, WithoutItsControllerTheBannerEndsAtOnce) {
  // The root is set through a static call and would outlast this test, so the last line sets it
  // again.
  Resources::SetRoot(dataDir);  // no assets here
  auto bg = Node::Create("Boss Level Bg");
  auto* boss = bg->AddComponent<app::BossLevelBehaviour>();
  int stops = 0;
  boss->stopCallback = [&stops] { ++stops; };
  // Show is not called here: the component's own start-up is enough to reach the callback and hide
  // the node.
  loop().RunHeadlessFrames(1);
  EXPECT_EQ(boss->animator, nullptr);
  EXPECT_EQ(stops, 1) << "a boss level never stays unplayable";
  EXPECT_FALSE(bg->activeSelf());
  Resources::SetRoot({});
}

}  // namespace
