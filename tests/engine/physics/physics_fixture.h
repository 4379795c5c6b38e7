#pragma once
// Headless physics tests: a fresh engine, frames of 1/60 s, helpers to build bodies.
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "tests/engine/core/engine_fixture.h"

namespace physicstest {

// Runs frames until `steps` more physics steps have been taken.
inline void RunSteps(engine::FrameLoop& loop, int steps) {
  int64_t target = loop.physicsStepCount() + steps;
  while (loop.physicsStepCount() < target) loop.RunFrame(engine::FrameLoop::kFixedStep);
}

// Records every contact and trigger its node receives.
struct ContactLog : engine::Component {
  struct Entry {
    bool trigger;
    std::string other;
    engine::Contact2D contact;
    int64_t step;        // physics step count when delivered
    int64_t worldStep;   // the world's own count: equal means the step had already run
    engine::Vec3 selfPosition;
  };
  void OnContactEnter(const engine::Contact2D& c) override { Add(false, c); }
  void OnTriggerEnter(const engine::Contact2D& c) override { Add(true, c); }
  void Add(bool trigger, const engine::Contact2D& c) {
    entries.push_back({trigger, c.other->name(), c,
                       engine::FrameLoop::Current().physicsStepCount(),
                       engine::PhysicsWorld::Get().stepCount(), node().WorldPosition()});
  }
  int Count(bool trigger) const {
    int n = 0;
    for (auto& e : entries) n += e.trigger == trigger;
    return n;
  }
  std::vector<Entry> entries;
};

class PhysicsTest : public enginetest::EngineTest {
 protected:
  engine::NodePtr Ball(const std::string& name, engine::Vec3 at, float radius = 0.5f) {
    auto n = engine::Node::Create(name);
    n->SetLocalPosition(at);
    n->AddComponent<engine::Rigidbody2D>();
    n->AddComponent<engine::CircleCollider2D>(radius);
    return n;
  }
  engine::NodePtr StaticBox(const std::string& name, engine::Vec3 at, engine::Vec2 size) {
    auto n = engine::Node::Create(name);
    n->SetLocalPosition(at);
    n->AddComponent<engine::BoxCollider2D>(size);
    return n;
  }
  void Steps(int n) { RunSteps(loop(), n); }
  engine::PhysicsWorld& world() { return engine::PhysicsWorld::Get(); }
};

}  // namespace physicstest
