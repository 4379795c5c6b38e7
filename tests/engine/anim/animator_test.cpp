// Animator controllers and clips: keyed properties, triggers, exit times, state info.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/ui/graphic.h"
#include "tests/engine/core/engine_fixture.h"

using namespace engine;
using nlohmann::json;

namespace {

// Drives one Animator through a two-state controller built from inline JSON and checks what its
// curves write to the nodes. SetUp builds a parent with a Glow child and attaches the controller;
// the tests then move time by headless frames of 1/60 second, or jump with Play, and read the
// results back. An empty curve path means the animator's own node, and "Glow" its child.
class AnimatorTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    root = Node::Create("Target");
    glow = Node::Create("Glow");
    glow->SetParent(root.get());
    graphic = glow->AddComponent<Graphic>();
    auto doc = json::parse(R"({
      "parameters": ["Hit"],
      "layers": [{"name": "Base", "defaultState": "Idle",
        "states": [
          {"name": "Idle", "clip": {"length": 2, "loop": true,
             "curves": [{"path": "", "property": "rotation.z", "keys": [[0, 0], [2, 360]]}]}},
          {"name": "Shake", "speed": 2, "clip": {"length": 1,
             "curves": [{"path": "", "property": "position.x", "keys": [[0, 0], [0.5, 1], [1, 0]]},
                        {"path": "", "property": "scale.y", "keys": [[0, 1], [1, 2]]},
                        {"path": "Glow", "property": "color.a", "keys": [[0, 1], [1, 0]]},
                        {"path": "Glow", "property": "active", "keys": [[0, 1], [0.75, 0]]}]}}],
        "transitions": [{"from": "Any", "to": "Shake", "trigger": "Hit"},
                        {"from": "Shake", "to": "Idle", "exitTime": 1}]}]})");
    animator = root->AddComponent<Animator>();
    animator->SetController(AnimatorController::FromJson(doc, "test"));
  }
  NodePtr root, glow;
  Graphic* graphic = nullptr;
  Animator* animator = nullptr;
};

// Idle turns 360 degrees in 2 seconds, so 30 frames give 0.5 / 2 = 0.25 and 90 degrees. After 150
// frames normalizedTime is 2.5 / 2 = 1.25: it goes on counting loops, while the pose follows only
// the fraction.
TEST_F(AnimatorTest, DefaultStateLoopsAndReportsItsInfo) {
  loop().RunHeadlessFrames(30);  // half a second
  auto info = animator->GetCurrentStateInfo(0);
  EXPECT_EQ(info.name, "Idle");
  EXPECT_TRUE(info.IsName("Idle"));
  EXPECT_TRUE(info.loop);
  EXPECT_FLOAT_EQ(info.length, 2);
  EXPECT_NEAR(info.normalizedTime, 0.25f, 1e-3);
  EXPECT_NEAR(root->localEulerAngles().z, 90, 0.1);
  loop().RunHeadlessFrames(120);
  EXPECT_NEAR(animator->GetCurrentStateInfo().normalizedTime, 1.25f, 1e-3);
  EXPECT_NEAR(root->localEulerAngles().z, 90, 0.1);  // wrapped
}

TEST_F(AnimatorTest, TriggerPlaysTheStateOnceThenExitTimeReturns) {
  animator->SetTrigger("Hit");
  // The tolerance of 0.02 is less than one frame of Shake (2 / 60 = 0.033), so the frame that
  // takes the trigger must already advance the clip.
  loop().RunHeadlessFrames(15);  // 0.25 s at speed 2: half of the clip
  EXPECT_FALSE(animator->IsTriggerSet("Hit"));
  auto info = animator->GetCurrentStateInfo();
  EXPECT_EQ(info.name, "Shake");
  EXPECT_NEAR(info.normalizedTime, 0.5f, 0.02f);
  EXPECT_NEAR(root->localPosition().x, 1, 0.05f);
  EXPECT_NEAR(root->localScale().y, 1.5f, 0.05f);
  EXPECT_NEAR(graphic->color().a, 0.5f, 0.05f);
  EXPECT_TRUE(glow->activeSelf());
  // 23 frames at speed 2 reach 0.767. The active curve holds 1 until its key at 0.75, then drops
  // to 0 without blending.
  loop().RunHeadlessFrames(8);  // past 0.75 of the clip
  EXPECT_FALSE(glow->activeSelf());
  // 43 frames would be 1.43 of the clip, beyond exitTime 1.
  loop().RunHeadlessFrames(20);
  EXPECT_EQ(animator->GetCurrentStateInfo().name, "Idle");
}

// No frame runs here, so Play itself has to apply the pose at normalized time 0.5, where
// position.x peaks at 1. An unknown state or a layer index past the single layer returns false and
// leaves Shake current.
TEST_F(AnimatorTest, PlayJumpsToAStateAndRefusesUnknownOnes) {
  LogCapture log;
  EXPECT_TRUE(animator->Play("Shake", 0, 0.5f));
  EXPECT_NEAR(root->localPosition().x, 1, 1e-3);
  EXPECT_FALSE(animator->Play("Nope"));
  EXPECT_TRUE(log.Contains("Nope"));
  EXPECT_FALSE(animator->Play("Idle", 3));
  EXPECT_EQ(animator->GetCurrentStateInfo().name, "Shake");
}

// The failed load also drops the controller given in SetUp: the state name is empty afterwards,
// not Idle.
TEST_F(AnimatorTest, MissingControllerIsLoggedAndHarmless) {
  LogCapture log;
  EXPECT_FALSE(animator->LoadController("Animations/none"));
  EXPECT_TRUE(log.Contains("Not found Animations/none"));
  loop().RunHeadlessFrames(2);
  EXPECT_EQ(animator->GetCurrentStateInfo().name, "");
}

}  // namespace
