/*
 * Compares body motion with numbers worked out by hand: a test builds nodes with a Rigidbody2D,
 * runs a fixed number of 0.02 s steps and checks position, speed or angle. Fifty steps therefore
 * make one second. Positions pass both ways: a step writes a moved body's result back to its node,
 * and a node moved between steps or carried by its parent takes its body along.
 */
#include <cmath>

#include "tests/engine/physics/physics_fixture.h"

using namespace engine;
using physicstest::PhysicsTest;

namespace {

// Box2D integrates semi-implicitly: v += g dt, then y += v dt, so after n steps the body
// has fallen g dt^2 n (n + 1) / 2.
float FallAfter(int n, float g) {
  // Has to equal the engine's physics step.
  float dt = 0.02f;
  // With n = 50 and g = -9.81 this gives -5.0031, while g t^2 / 2 gives -4.905, far outside the
  // 1e-3 tolerance used below.
  return g * dt * dt * n * (n + 1) / 2;
}

// Gravity scale and expected factor are separate because kinematic and static bodies have scale 1
// and still must not fall.
struct FallCase {
  const char* name;
  BodyType2D type;
  float gravityScale;
  float expectedFactor;  // of the free fall
};

class FallTest : public PhysicsTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(FallTest, BodyFallsByStepCount) {
  const FallCase& c = GetParam();
  auto n = Ball("Ball", {1, 10, 5});
  auto* rb = n->GetComponent<Rigidbody2D>();
  rb->SetBodyType(c.type);
  rb->SetGravityScale(c.gravityScale);
  loop().RunHeadlessFrames(60);  // 50 physics steps
  ASSERT_EQ(loop().physicsStepCount(), 50);
  // DoubleGravity, for example, ends at 10 - 2 * 5.0031 = -0.0062 with a velocity of -19.62.
  float fall = FallAfter(50, -9.81f) * c.expectedFactor;
  EXPECT_NEAR(n->WorldPosition().y, 10 + fall, 1e-3);
  EXPECT_NEAR(rb->velocity().y, -9.81f * c.expectedFactor, 1e-3);
  EXPECT_FLOAT_EQ(n->WorldPosition().x, 1);
  EXPECT_FLOAT_EQ(n->WorldPosition().z, 5) << "z is the node's own";
}

// The name becomes part of the test's name, so it must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Gravity, FallTest,
    ::testing::Values(FallCase{"Dynamic", BodyType2D::Dynamic, 1, 1},
                      FallCase{"DoubleGravity", BodyType2D::Dynamic, 2, 2},
                      FallCase{"NoGravity", BodyType2D::Dynamic, 0, 0},
                      FallCase{"Kinematic", BodyType2D::Kinematic, 1, 0},
                      FallCase{"Static", BodyType2D::Static, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// By itself Box2D derives mass from the density and area of the fixtures, which would make the big
// box react far less than the small circle.
TEST_F(PhysicsTest, ImpulsesUseMassOneWhateverTheColliderSize) {
  struct Case {
    const char* name;
    std::function<void(Node&)> addCollider;
  };
  std::vector<Case> cases = {
      {"none", [](Node&) {}},
      {"small circle", [](Node& n) { n.AddComponent<CircleCollider2D>(0.1f); }},
      {"big box", [](Node& n) { n.AddComponent<BoxCollider2D>(Vec2{4, 3}); }},
      {"off-centre polygon",
       [](Node& n) {
         n.AddComponent<PolygonCollider2D>(std::vector<Vec2>{{1, 0}, {3, 0}, {3, 5}, {1, 5}});
       }},
  };
  float y = 0;
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto n = Node::Create(c.name);
    // y is used as the x coordinate, which sets the cases 20 apart.
    n->SetLocalPosition({y, 0, 0});
    y += 20;
    auto* rb = n->AddComponent<Rigidbody2D>();
    c.addCollider(*n);
    rb->SetGravityScale(0);
    rb->AddImpulse({0, 50});
    EXPECT_NEAR(rb->velocity().y, 50, 1e-4);
    Steps(1);
    EXPECT_NEAR(n->WorldPosition().y, 1.0, 1e-4) << "50 units a second for 0.02 s";
    // With mass 2 the same impulse adds only 25 to the 50 already there.
    rb->SetMass(2);
    rb->AddImpulse({0, 50});
    EXPECT_NEAR(rb->velocity().y, 75, 1e-3);
    n->DestroyNow();
  }
}

TEST_F(PhysicsTest, ForcesActOverOneStepAndImpulsesBeforeTheBodyExistCount) {
  auto n = Ball("Ball", {0, 0, 0});
  auto* rb = n->GetComponent<Rigidbody2D>();
  rb->SetGravityScale(0);
  // A force of 50 on mass 1 over 0.02 s changes the speed by 1.
  rb->AddForce({0, 50});
  EXPECT_FLOAT_EQ(rb->velocity().y, 0) << "a force waits for the step";
  Steps(1);
  EXPECT_NEAR(rb->velocity().y, 1.0, 1e-5);
  Steps(1);
  EXPECT_NEAR(rb->velocity().y, 1.0, 1e-5) << "forces last one step";

  // The parent is switched off before the knife gets its Rigidbody2D, so no body is built yet and
  // the impulse has to be kept until activation. No step runs before the last check.
  auto parent = Node::Create("Off");
  parent->SetActive(false);
  auto k = Node::Create("Knife");
  k->SetParent(parent.get());
  auto* krb = k->AddComponent<Rigidbody2D>();
  krb->SetGravityScale(0);
  krb->AddImpulse({0, 50});
  EXPECT_FALSE(krb->hasBody());
  parent->SetActive(true);
  ASSERT_TRUE(krb->hasBody());
  EXPECT_NEAR(krb->velocity().y, 50, 1e-4);
}

// Turns its node a fixed angle every physics step, as the target does.
struct Spinner : Component {
  explicit Spinner(float degreesPerStep) : step(degreesPerStep) {}
  void OnFixedUpdate() override {
    angle += step;
    node().SetLocalEulerAngles({0, 0, angle});
  }
  float step, angle = 0;
};

// The knife hangs 3 below a target at (0, 4). A quarter turn carries (0, -3) to (3, 0), so it ends
// at (3, 4), although it is kinematic and fully frozen: constraints do not hold it against its
// parent.
TEST_F(PhysicsTest, BodiesUnderATurningParentTurnWithIt) {
  auto target = Node::Create("Target");
  target->SetLocalPosition({0, 4, 10});
  target->AddComponent<CircleCollider2D>(2.2f);
  target->AddComponent<Spinner>(3.0f);
  auto knife = Node::Create("Knife");
  knife->SetParent(target.get());
  knife->SetLocalPosition({0, -3, 0});
  auto* rb = knife->AddComponent<Rigidbody2D>();
  knife->AddComponent<BoxCollider2D>(Vec2{0.2f, 1.5f});
  rb->SetKinematic(true);
  rb->SetConstraints(kFreezeAll);

  Steps(30);  // 90 degrees
  Vec2 p = rb->position();
  EXPECT_NEAR(p.x, 3, 1e-4);
  EXPECT_NEAR(p.y, 4, 1e-4);
  EXPECT_NEAR(rb->rotation(), 90, 1e-3);
  EXPECT_NEAR(knife->localPosition().x, 0, 1e-6) << "a body that did not move leaves its node alone";
  EXPECT_NEAR(knife->localPosition().y, -3, 1e-6);

  // The stuck body is where the node is: a ball dropped onto its new place lands on it.
  auto ball = Ball("Ball", {3, 7, 0}, 0.3f);
  auto* log = ball->AddComponent<physicstest::ContactLog>();
  // Stops the turning so the knife stays level. Its 0.2 width is now its height, so the ball rests
  // at 4 + 0.1 + 0.3.
  target->GetComponent<Spinner>()->step = 0;
  Steps(60);
  ASSERT_GE(log->Count(false), 1);
  EXPECT_EQ(log->entries[0].other, "Knife");
  EXPECT_NEAR(ball->WorldPosition().y, 4 + 0.1f + 0.3f, 0.05f);
}

TEST_F(PhysicsTest, MovingANodeTeleportsItsBodyAndKeepsItsVelocity) {
  auto n = Ball("Knife", {0, -13, 10});
  auto* rb = n->GetComponent<Rigidbody2D>();
  rb->SetGravityScale(0);
  rb->AddImpulse({0, 50});
  Steps(1);
  EXPECT_NEAR(n->WorldPosition().y, -12, 1e-4);
  n->SetWorldPosition({0, -10, 10});  // placed between steps: the transform wins
  Steps(1);
  // A body that ignored the move would be at -11.
  EXPECT_NEAR(n->WorldPosition().y, -9, 1e-4);
  EXPECT_NEAR(rb->velocity().y, 50, 1e-4);
}

TEST_F(PhysicsTest, KinematicBodiesTurnByTheirAngularVelocity) {
  auto n = Node::Create("Paddle");
  auto* rb = n->AddComponent<Rigidbody2D>();
  n->AddComponent<BoxCollider2D>(Vec2{3, 0.2f});
  rb->SetKinematic(true);
  rb->SetAngularVelocity(90);
  Steps(50);
  EXPECT_NEAR(n->WorldRotationZ(), 90, 1e-2);
  EXPECT_NEAR(rb->angularVelocity(), 90, 1e-3);
}

TEST_F(PhysicsTest, FrozenPositionHoldsAgainstGravityAndFrozenRotationAgainstHits) {
  auto held = Ball("Held", {0, 0, 0});
  held->GetComponent<Rigidbody2D>()->SetConstraints(kFreezePositionY);
  auto beam = Node::Create("Beam");
  beam->SetLocalPosition({10, 0, 0});
  auto* beamBody = beam->AddComponent<Rigidbody2D>();
  beam->AddComponent<BoxCollider2D>(Vec2{4, 0.2f});
  beamBody->SetConstraints(kFreezeAll);
  // The beam reaches from 8 to 12, so a hit at 11.8 would tip it if it could turn.
  auto hammer = Ball("Hammer", {11.8f, 2, 0}, 0.2f);  // lands on one end of the beam
  Steps(100);
  EXPECT_FLOAT_EQ(held->WorldPosition().y, 0);
  EXPECT_FLOAT_EQ(beam->WorldRotationZ(), 0);
  EXPECT_FLOAT_EQ(beam->WorldPosition().y, 0);
  EXPECT_NEAR(hammer->WorldPosition().y, 0.1f + 0.2f, 0.05f) << "the beam held the ball up";
}

TEST_F(PhysicsTest, InactiveNodesAndSimulationOffStopBodiesAndDestroyedNodesRemoveThem) {
  auto a = Ball("A", {0, 0, 0});
  auto b = Ball("B", {5, 0, 0});
  EXPECT_EQ(world().bodyCount(), 2);
  a->SetActive(false);
  b->GetComponent<Rigidbody2D>()->SetSimulated(false);
  Steps(10);
  EXPECT_FLOAT_EQ(a->WorldPosition().y, 0);
  EXPECT_FLOAT_EQ(b->WorldPosition().y, 0);
  a->SetActive(true);
  b->GetComponent<Rigidbody2D>()->SetSimulated(true);
  // Time spent switched off is not made up: ten steps from rest give a fall of about 0.216 for
  // both.
  Steps(10);
  EXPECT_NEAR(a->WorldPosition().y, FallAfter(10, -9.81f), 1e-4);
  EXPECT_NEAR(b->WorldPosition().y, FallAfter(10, -9.81f), 1e-4);

  b->DestroyComponent(b->GetComponent<Rigidbody2D>());
  EXPECT_EQ(world().bodyCount(), 2) << "the collider keeps a static body";
  float y = b->WorldPosition().y;
  Steps(5);
  EXPECT_FLOAT_EQ(b->WorldPosition().y, y);
  a->DestroyNow();
  b->DestroyAtFrameEnd();
  loop().RunFrame(1.0 / 60);
  EXPECT_EQ(world().bodyCount(), 0);
}

TEST_F(PhysicsTest, ScaledNodesScaleTheirShapes) {
  auto ground = StaticBox("Ground", {0, 0, 0}, {1, 1});
  ground->SetLocalScale({20, 2, 1});  // 20 x 2 box, top at y = 1
  auto ball = Ball("Ball", {0, 5, 0}, 0.5f);
  Steps(150);
  // The top at 1 plus the radius of 0.5. The 150 steps are three seconds, enough for the ball to
  // land and settle.
  EXPECT_NEAR(ball->WorldPosition().y, 1.5f, 0.03f);
}

}  // namespace
