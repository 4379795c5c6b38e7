#include <cstring>

#include "tests/engine/physics/physics_fixture.h"

using namespace engine;
using physicstest::PhysicsTest;

namespace {

// A pile of mixed bodies tumbling onto a spinning kinematic paddle and a floor.
uint64_t RunPile(float nudge, int frames) {
  auto floor = Node::Create("Floor");
  floor->SetLocalPosition({0, -6, 0});
  floor->AddComponent<BoxCollider2D>(Vec2{30, 1});
  auto paddle = Node::Create("Paddle");
  auto* pb = paddle->AddComponent<Rigidbody2D>();
  paddle->AddComponent<BoxCollider2D>(Vec2{6, 0.3f});
  pb->SetKinematic(true);
  pb->SetAngularVelocity(120);
  for (int i = 0; i < 24; ++i) {
    auto n = Node::Create("Body" + std::to_string(i));
    n->SetLocalPosition({-3 + (i % 6) * 1.1f + (i == 7 ? nudge : 0), 3 + (i / 6) * 1.2f, 0});
    n->SetLocalEulerAngles({0, 0, i * 17.0f});
    auto* rb = n->AddComponent<Rigidbody2D>();
    if (i % 3 == 0)
      n->AddComponent<CircleCollider2D>(0.45f);
    else if (i % 3 == 1)
      n->AddComponent<BoxCollider2D>(Vec2{0.8f, 0.5f});
    else
      n->AddComponent<PolygonCollider2D>(std::vector<Vec2>{{-0.5f, -0.3f}, {0.5f, -0.3f}, {0, 0.5f}});
    rb->SetBullet(i % 4 == 0);
  }
  Engine::Get().frameLoop().RunHeadlessFrames(frames);
  uint64_t h = PhysicsWorld::Get().StateHash();
  // Nodes too: the write-back must be as repeatable as the bodies.
  for (auto& root : Engine::Get().scenes().activeScene()->rootNodes()) {
    Vec3 p = root->WorldPosition();
    float v[4] = {p.x, p.y, p.z, root->WorldRotationZ()};
    for (float f : v) {
      uint32_t bits;
      std::memcpy(&bits, &f, 4);
      h = (h ^ bits) * 1099511628211ull;
    }
  }
  return h;
}

constexpr uint64_t kKnownPileHash = 0x86314ab588bb8e7bull;

TEST_F(PhysicsTest, TheSameSceneGivesTheSameStateEveryRun) {
  uint64_t first = RunPile(0, 300);
  // The known outcome: a change that moves the simulation shows up, even if repeatable.
  EXPECT_EQ(first, kKnownPileHash) << std::hex << "the simulation moved: 0x" << first;
  Engine::Reset();
  uint64_t second = RunPile(0, 300);
  EXPECT_EQ(first, second);
  Engine::Reset();
  EXPECT_NE(RunPile(0.01f, 300), first) << "the hash sees a small change";
}

}  // namespace
