/*
 * Records what each side of a contact hears, mostly by putting a ContactLog on the nodes, letting
 * a ball fall and reading the entries afterwards. Entries belong to a pair of colliders, not to a
 * step or to the Box2D pieces they are made of, and a flag tells trigger contacts from solid ones.
 * The last test uses hooks that remove the ball and add bodies during delivery.
 */
#include <cmath>

#include "tests/engine/physics/physics_fixture.h"

using namespace engine;
using physicstest::ContactLog;
using physicstest::PhysicsTest;

namespace {

// The ball has radius 0.5 and the ground's top is at 0.5, so it drops 2 units from y = 3 to rest
// at 1, arriving at about sqrt(2 * 9.81 * 2) = 6.26. One step changes the speed by about 0.2,
// which the 0.3 tolerance covers.
TEST_F(PhysicsTest, SolidContactsReachBothSidesOnceAfterTheStep) {
  auto ground = StaticBox("Ground", {0, 0, 0}, {10, 1});
  auto ball = Ball("Ball", {0, 3, 0});
  auto* groundLog = ground->AddComponent<ContactLog>();
  auto* ballLog = ball->AddComponent<ContactLog>();
  Steps(120);

  ASSERT_EQ(ballLog->entries.size(), 1u) << "a resting contact is entered once";
  ASSERT_EQ(groundLog->entries.size(), 1u);
  const auto& b = ballLog->entries[0];
  const auto& g = groundLog->entries[0];
  EXPECT_FALSE(b.trigger);
  EXPECT_EQ(b.other, "Ground");
  EXPECT_EQ(g.other, "Ball");
  EXPECT_EQ(b.contact.collider, ball->GetComponent<CircleCollider2D>());
  EXPECT_EQ(b.contact.otherCollider, ground->GetComponent<BoxCollider2D>());
  EXPECT_EQ(b.step, g.step) << "both sides in the same step";
  EXPECT_EQ(b.worldStep, b.step) << "delivered after the world stepped";
  EXPECT_NEAR(b.contact.normal.y, -1, 1e-4) << "from the ball towards the ground";
  EXPECT_NEAR(g.contact.normal.y, 1, 1e-4);
  // Other minus self: seen from the falling ball, the ground comes up at its falling speed.
  EXPECT_NEAR(b.contact.relativeVelocity.y, std::sqrt(2 * 9.81f * 2), 0.3f);
  EXPECT_NEAR(g.contact.relativeVelocity.y, -b.contact.relativeVelocity.y, 1e-5);
  EXPECT_NEAR(b.contact.point.y, 0.5f, 0.05f);
  EXPECT_NEAR(b.selfPosition.y, 1.0f, 0.05f) << "the node already shows the step's result";
  EXPECT_NEAR(ball->WorldPosition().y, 1.0f, 0.03f) << "solid contacts stop the ball";
}

TEST_F(PhysicsTest, TriggersReportOverlapsToBothSidesAndStopNothing) {
  auto gate = StaticBox("Gate", {0, 0, 0}, {4, 1});
  gate->GetComponent<BoxCollider2D>()->SetTrigger(true);
  auto ball = Ball("Ball", {0, 3, 0});
  auto* gateLog = gate->AddComponent<ContactLog>();
  auto* ballLog = ball->AddComponent<ContactLog>();
  Steps(120);
  ASSERT_EQ(ballLog->entries.size(), 1u);
  ASSERT_EQ(gateLog->entries.size(), 1u);
  EXPECT_TRUE(ballLog->entries[0].trigger);
  EXPECT_TRUE(gateLog->entries[0].trigger);
  EXPECT_EQ(ballLog->entries[0].other, "Gate");
  EXPECT_EQ(gateLog->entries[0].other, "Ball");
  EXPECT_EQ(ballLog->entries[0].step, gateLog->entries[0].step);
  // 120 steps of free fall cover about 28.5 units, so an unhindered ball is near -25.5.
  EXPECT_LT(ball->WorldPosition().y, -10) << "the ball fell through";
}

// Box2D limits a polygon to eight corners by default, so this disc cannot be one fixture.
TEST_F(PhysicsTest, CollidersOfManyPiecesAreEnteredOncePerPair) {
  // A 16-corner disc is three Box2D pieces; a ball in its middle overlaps all of them.
  std::vector<Vec2> disc;
  for (int i = 0; i < 16; ++i)
    disc.push_back({std::cos(i * 22.5f * kDegToRad), std::sin(i * 22.5f * kDegToRad)});
  for (bool trigger : {true, false}) {
    SCOPED_TRACE(trigger ? "trigger" : "solid");
    auto disk = Node::Create("Disc");
    auto* poly = disk->AddComponent<PolygonCollider2D>(disc);
    poly->SetTrigger(trigger);
    ASSERT_GE(poly->fixtureCount(), 3);
    auto* log = disk->AddComponent<ContactLog>();
    // The trigger round holds the ball still at the centre, without gravity. The solid round
    // starts it 0.1 above touching, at 1.6 against 1 + 0.5, so it lands within the 40 steps.
    auto ball = Ball("Ball", {0, trigger ? 0.0f : 1.6f, 0}, 0.5f);
    ball->GetComponent<Rigidbody2D>()->SetGravityScale(trigger ? 0 : 1);
    Steps(40);
    EXPECT_EQ(log->entries.size(), 1u);
    ball->DestroyNow();
    disk->DestroyNow();
  }
}

TEST_F(PhysicsTest, DisabledCollidersTouchNothingUntilEnabledAgain) {
  auto ground = StaticBox("Ground", {0, 0, 0}, {10, 1});
  auto* box = ground->GetComponent<BoxCollider2D>();
  box->SetEnabled(false);
  EXPECT_EQ(box->fixtureCount(), 0);
  auto ball = Ball("Ball", {0, 3, 0});
  auto* log = ball->AddComponent<ContactLog>();
  Steps(60);
  EXPECT_TRUE(log->entries.empty());
  EXPECT_LT(ball->WorldPosition().y, 0);
  box->SetEnabled(true);
  ball->SetWorldPosition({0, 3, 0});
  // Moving a node keeps its body's velocity, so the speed gathered in the first fall, about 11.8,
  // has to be cleared for a drop from rest.
  ball->GetComponent<Rigidbody2D>()->SetVelocity({0, 0});
  Steps(120);
  EXPECT_EQ(log->Count(false), 1);
  EXPECT_NEAR(ball->WorldPosition().y, 1.0f, 0.03f);
}

// DestroyNode ends the ball for good; the other two leave it alive, so its log can still be read.
enum class Undo { DestroyNode, DisableCollider, DeactivateNode };

// Takes whatever touches it out of the world and builds a new body elsewhere.
struct Popper : Component {
  explicit Popper(Undo how) : how(how) {}
  void OnContactEnter(const Contact2D& c) override {
    ++hits;
    // how has one value, so just one of these runs and c.other is not touched again after being
    // destroyed.
    if (how == Undo::DestroyNode) c.other->DestroyNow();
    if (how == Undo::DisableCollider) c.otherCollider->SetEnabled(false);
    if (how == Undo::DeactivateNode) c.other->SetActive(false);
    // Placed at x = 20, clear of boxes that end at 1.1, so debris causes no further hits.
    auto n = Node::Create("Debris");
    n->SetLocalPosition({20, 0, 0});
    n->AddComponent<Rigidbody2D>();
    n->AddComponent<CircleCollider2D>(0.2f);
  }
  Undo how;
  int hits = 0;
};

TEST_F(PhysicsTest, HooksMayDestroyAndCreateBodiesWhileContactsAreDelivered) {
  // The ball lands on two boxes in the same step. The first box to hear of it takes the
  // ball out, so the second contact of that step is dropped: nothing hears from a body that
  // is gone or switched off.
  for (Undo how : {Undo::DestroyNode, Undo::DisableCollider, Undo::DeactivateNode}) {
    SCOPED_TRACE(static_cast<int>(how));
    auto left = StaticBox("Left", {-0.6f, 0, 0}, {1, 1});
    auto right = StaticBox("Right", {0.6f, 0, 0}, {1, 1});
    auto* leftPop = left->AddComponent<Popper>(how);
    auto* rightPop = right->AddComponent<Popper>(how);
    auto ball = Ball("Ball", {0, 3, 0});
    auto* ballLog = ball->AddComponent<ContactLog>();
    Steps(120);
    // Which box hears first is left open; only the sum is fixed.
    EXPECT_EQ(leftPop->hits + rightPop->hits, 1);
    if (!ball->destroyed()) {  // a destroyed ball's log went with it
      EXPECT_LE(ballLog->entries.size(), 1u);
    }
    EXPECT_EQ(world().bodyCount(), how == Undo::DestroyNode ? 3 : 4) << "boxes, debris (and the ball)";
    // DestroyNow changes the list of roots, so the front is fetched anew each time. The scene must
    // be empty before the next round counts bodies.
    while (!scenes().activeScene()->rootNodes().empty())
      scenes().activeScene()->rootNodes().front()->DestroyNow();
  }
}

}  // namespace
