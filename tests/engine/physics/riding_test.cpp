// Bodies that only go where their node puts them ride the body of an ancestor: their
// fixtures sit on it, so they cost nothing a step of their own, and they touch what they
// touched before. They leave it the moment that no longer holds.
#include <cmath>

#include "tests/engine/physics/physics_fixture.h"

using namespace engine;
using physicstest::ContactLog;
using physicstest::PhysicsTest;

namespace {

struct Turner : Component {
  explicit Turner(float degreesPerStep) : step(degreesPerStep) {}
  void OnFixedUpdate() override {
    angle += step;
    node().SetLocalEulerAngles({0, 0, angle});
  }
  float step, angle = 0;
};

class RidingTest : public PhysicsTest {
 protected:
  // A turning target (a static body) and knives stuck in it, the first at its bottom.
  void SetUpTarget(int knives) {
    target = Node::Create("Target");
    target->SetLocalPosition({0, 4, 0});
    target->AddComponent<CircleCollider2D>(2.2f);
    turner = target->AddComponent<Turner>(3.0f);
    for (int i = 0; i < knives; ++i) {
      auto k = Node::Create("Knife" + std::to_string(i));
      k->SetParent(target.get());
      float a = i * 90 * kDegToRad;
      k->SetLocalPosition({3 * std::sin(a), -3 * std::cos(a), 0});
      k->SetLocalEulerAngles({0, 0, i * 90.0f});
      auto* rb = k->AddComponent<Rigidbody2D>();
      rb->SetKinematic(true);
      rb->SetConstraints(kFreezeAll);
      k->AddComponent<BoxCollider2D>(Vec2{0.2f, 1.5f});
      knife.push_back(k);
    }
  }
  // A ball dropped from above (x, y); the name of the first thing it lands on.
  std::string DropOn(float x, float y) {
    auto ball = Ball("Ball", {x, y, 0}, 0.2f);
    auto* log = ball->AddComponent<ContactLog>();
    Steps(60);
    std::string hit = log->entries.empty() ? "" : log->entries[0].other;
    ball->DestroyNow();
    return hit;
  }
  NodePtr target;
  Turner* turner = nullptr;
  std::vector<NodePtr> knife;
};

TEST_F(RidingTest, StuckBodiesRideTheTargetAndAreHitWhereTheyAre) {
  SetUpTarget(4);
  Steps(1);
  EXPECT_EQ(world().ridingCount(), 4);
  Steps(29);  // 90 degrees in all: the first knife now points right, at (3, 4)
  turner->step = 0;
  EXPECT_EQ(DropOn(3, 7), "Knife0");
  EXPECT_EQ(DropOn(0.9f, 9), "Target") << "the target itself is still its own collider";
  EXPECT_NEAR(knife[0]->GetComponent<Rigidbody2D>()->position().x, 3, 1e-4);
  EXPECT_NEAR(knife[0]->GetComponent<Rigidbody2D>()->rotation(), 90, 1e-3);
}

TEST_F(RidingTest, ABodyThatCanMoveAgainLeavesAndFalls) {
  SetUpTarget(2);
  turner->step = 0;
  Steps(2);
  auto* rb = knife[0]->GetComponent<Rigidbody2D>();
  knife[0]->SetParent(nullptr);  // keeps its local pose: now at (0, -3) in the world
  rb->SetKinematic(false);
  rb->SetConstraints(kConstraintsNone);
  Steps(1);
  EXPECT_EQ(world().ridingCount(), 1);
  Steps(29);
  EXPECT_LT(knife[0]->WorldPosition().y, -3.5f) << "falls on its own body";

  // Moved within the target, the other knife is hit at its new place.
  knife[1]->SetLocalPosition({0, 3, 0});
  knife[1]->SetLocalEulerAngles({0, 0, 0});
  Steps(1);
  EXPECT_EQ(world().ridingCount(), 1);
  EXPECT_EQ(DropOn(0, 10), "Knife1");
}

TEST_F(RidingTest, RidersGoBackWhenTheCarrierTurnsDynamicOrGoes) {
  SetUpTarget(3);
  Steps(1);
  ASSERT_EQ(world().ridingCount(), 3);
  auto* body = target->AddComponent<Rigidbody2D>();
  body->SetGravityScale(0);
  EXPECT_EQ(world().ridingCount(), 0) << "a dynamic body carries nobody's fixtures";
  Steps(2);
  EXPECT_EQ(world().ridingCount(), 0);
  target->DestroyComponent(body);
  Steps(1);
  EXPECT_EQ(world().ridingCount(), 3);

  // Going away with the riders on it leaves nothing behind.
  target->DestroyNow();
  Steps(1);
  EXPECT_EQ(world().bodyCount(), 0);
  EXPECT_EQ(world().ridingCount(), 0);
}

TEST_F(RidingTest, AnInactiveTargetTakesItsKnivesOutOfTheWorld) {
  SetUpTarget(2);  // the second knife lies flat at (3, 4)
  turner->step = 0;
  Steps(1);
  ASSERT_EQ(world().ridingCount(), 2);
  target->SetActive(false);
  EXPECT_EQ(world().ridingCount(), 0);
  EXPECT_EQ(DropOn(3, 7), "") << "the knife is gone with its target";
  target->SetActive(true);
  Steps(1);
  EXPECT_EQ(world().ridingCount(), 2);
  EXPECT_EQ(DropOn(3, 7), "Knife1");
}

}  // namespace
