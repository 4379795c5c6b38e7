/*
 * Drives the boss banner through two shows on a headless frame loop. Show() activates the node,
 * the next frame builds the banner as its child and, with no controller to wait for, ends the show
 * by calling stopCallback and deactivating the node. The second show must reuse the same banner.
 */
#include <gtest/gtest.h>

#include "app/game/boss_level_behaviour.h"
#include "app/platform/engine.h"
#include "tests/engine/core/engine_fixture.h"

using namespace engine;

namespace {

class BossLevelTest : public enginetest::EngineTest {};

TEST_F(BossLevelTest, EachShowBuildsTheBannerOnceAndEndsWithOneCallback) {
  auto bg = Node::Create("Boss Level Bg");
  // The banner's world scale is expected to be 2 under this parent, which means a local scale of 2
  // / 500 = 0.004.
  bg->SetLocalScale({500, 500, 1});
  bg->SetActive(false);
  auto* boss = bg->AddComponent<app::BossLevelBehaviour>();
  int stops = 0;
  boss->stopCallback = [&stops] { ++stops; };
  boss->Show();  // before the banner exists
  EXPECT_TRUE(bg->activeSelf());
  loop().RunHeadlessFrames(1);
  ASSERT_NE(boss->banner(), nullptr);
  EXPECT_EQ(boss->banner()->transform().parent(), bg.get());
  EXPECT_EQ(boss->banner()->name(), "BossLevel");
  EXPECT_NEAR(boss->banner()->transform().LossyScale().x, 2, 1e-5);
  EXPECT_EQ(boss->banner()->spriteRenderer()->sortingOrder(), 3);
  EXPECT_NE(boss->banner()->spriteRenderer()->sprite(), nullptr) << "the banner picture is built";
  // No controller to wait for: the show ends at once and the node goes inactive.
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(bg->activeSelf());
  loop().RunHeadlessFrames(5);
  EXPECT_EQ(stops, 1);
  auto* banner = boss->banner();
  boss->Show();
  loop().RunHeadlessFrames(1);
  EXPECT_EQ(stops, 2);
  EXPECT_EQ(boss->banner(), banner) << "built once";
  EXPECT_EQ(bg->childCount(), 1);
}

}  // namespace
