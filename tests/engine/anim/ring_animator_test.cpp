// An animator controller turning a ring of cards about the vertical axis by named states, the
// way the lottery ring is driven: a looping spin, stops that come to rest on a card, rests.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "tests/engine/core/engine_fixture.h"

using namespace engine;

namespace {

class RingAnimatorTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ring = Node::Create("Ring");
    front = Node::Create("Card_1");
    front->SetParent(ring.get());
    // Card 1 stands in the slot turned 72 degrees round: bringing it to the front takes +72.
    front->SetLocalPosition({6.657392f, 0, -2.163112f});
    front->SetLocalEulerAngles({0, -72, 0});
    auto doc = nlohmann::json::parse(R"({
      "layers": [{"name": "Base", "defaultState": "Idle",
        "states": [
          {"name": "Idle"},
          {"name": "Start", "clip": {"length": 1, "loop": true,
             "curves": [{"path": "", "property": "rotation.y", "keys": [[0, 0], [1, 360]]}]}},
          {"name": "Stop2", "clip": {"length": 2,
             "curves": [{"path": "", "property": "rotation.y", "keys": [[0, 0], [1, 600], [2, 792]]}]}},
          {"name": "Base2", "clip": {"length": 1,
             "curves": [{"path": "", "property": "rotation.y", "keys": [[0, 72]]}]}}]}]})");
    animator = ring->AddComponent<Animator>();
    animator->SetController(AnimatorController::FromJson(doc, "ring"));
  }
  float Yaw() const { return ring->localEulerAngles().y; }
  NodePtr ring, front;
  Animator* animator = nullptr;
};

TEST_F(RingAnimatorTest, NamedStatesSpinTheRingAndBringACardToTheFront) {
  ASSERT_TRUE(animator->Play("Start"));
  loop().RunHeadlessFrames(15);
  EXPECT_NEAR(Yaw(), 90, 0.5f);
  loop().RunHeadlessFrames(60);
  EXPECT_NEAR(Yaw(), 90, 0.5f) << "the spin loops";
  EXPECT_TRUE(animator->GetCurrentStateInfo().loop);

  ASSERT_TRUE(animator->Play("Stop2"));
  loop().RunHeadlessFrames(30);
  EXPECT_NEAR(Yaw(), 300, 1);
  loop().RunHeadlessFrames(100);
  EXPECT_NEAR(Yaw(), 792, 1e-3) << "held at the last key";
  auto info = animator->GetCurrentStateInfo();
  EXPECT_EQ(info.name, "Stop2");
  EXPECT_FALSE(info.loop);
  EXPECT_FLOAT_EQ(info.length, 2);
  EXPECT_GT(info.normalizedTime, 1) << "time runs on past the end of a stop";
  // 792 = two turns and 72 degrees: the card comes round to the front of the ring.
  Vec3 p = front->WorldPosition();
  EXPECT_NEAR(p.x, 0, 1e-3);
  EXPECT_NEAR(p.z, -7, 1e-3);

  ASSERT_TRUE(animator->Play("Base2"));
  loop().RunHeadlessFrames(2);
  EXPECT_NEAR(Yaw(), 72, 1e-3);
  EXPECT_NEAR(front->WorldPosition().z, -7, 1e-3);
}

}  // namespace
