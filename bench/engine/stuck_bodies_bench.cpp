// Headless frames of a spinning target carrying stuck knives, as the knife game has them: a
// kinematic target turned by its node every physics step, with N kinematic, frozen knife
// bodies parented to it (each follows the target through its node). Times whole headless
// frames (every hook, the physics steps, the layout pass) with 0 and 20 stuck knives.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"

using namespace engine;

namespace {

// Turns its node a little every physics step, like the game's target.
class Spinner : public Component {
 public:
  void OnFixedUpdate() override {
    Vec3 e = node().localEulerAngles();
    node().SetLocalEulerAngles({e.x, e.y, e.z + 3.6f});
  }
};

void BM_StuckKnivesFrame(benchmark::State& state) {
  Log::SetEchoToStderr(false);
  Engine::Reset();
  auto target = Node::Create("Target");
  target->SetLocalPosition({0, 2, 0});
  auto* tb = target->AddComponent<Rigidbody2D>();
  tb->SetKinematic(true);
  target->AddComponent<CircleCollider2D>(2.2f);
  target->AddComponent<Spinner>();
  for (int i = 0; i < state.range(0); ++i) {
    auto knife = Node::Create("Knife" + std::to_string(i));
    knife->SetParent(target.get());
    float a = i * 18.0f * 3.14159265f / 180;
    knife->SetLocalPosition({std::sin(a) * 2.6f, -std::cos(a) * 2.6f, 0});
    knife->SetLocalEulerAngles({0, 0, i * 18.0f});
    auto* rb = knife->AddComponent<Rigidbody2D>();
    rb->SetKinematic(true);
    rb->SetConstraints(kFreezeAll);
    knife->AddComponent<BoxCollider2D>(Vec2{0.3f, 1.6f});
  }
  auto& loop = Engine::Get().frameLoop();
  loop.RunHeadlessFrames(10);
  for (auto _ : state) loop.RunHeadlessFrames(1);
  Engine::Shutdown();
}
BENCHMARK(BM_StuckKnivesFrame)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
