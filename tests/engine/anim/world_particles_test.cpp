// Particles of world emitters are drawn through the camera; emitters a canvas renderer
// draws are left to it.
#include <gtest/gtest.h>

#include "engine/anim/particle_system.h"
#include "engine/anim/ui_particle.h"
#include "engine/render/renderer.h"
#include "engine/ui/camera.h"
#include "tests/engine/core/engine_fixture.h"

using namespace engine;

namespace {

// Draws one motionless particle through a camera into a 200 by 200 offscreen target and judges the
// result by the centre pixel. SetUp places the camera 10 units back from the emitter and runs one
// frame, because the burst is not emitted until time advances.
class WorldParticlesTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    auto cam = Node::Create("Camera");
    cam->SetLocalPosition({0, 0, -10});
    cam->AddComponent<Camera>();
    renderer = Renderer::Offscreen(200, 200);
    ASSERT_TRUE(renderer);
    emitter = Node::Create("Hit");
    ps = emitter->AddComponent<ParticleSystem>();
    ps->SetSettings(ParticleSettings::FromJson(nlohmann::json::parse(
        R"({"startLifetime": 5, "startSpeed": 0, "startSize": 2, "shape": {"type": "point"},
            "emission": {"rate": 0, "bursts": [{"time": 0, "count": 1}]}})")));
    loop().RunHeadlessFrames(1);
    ASSERT_EQ(ps->particleCount(), 1);
  }
  void TearDown() override {
    // The renderer goes before the base class resets the engine it was created under.
    renderer.reset();
    EngineTest::TearDown();
  }
  // Draws afresh on each call, so it shows the current state. Four bytes a pixel put the red of
  // (100, 100) at byte 80400.
  int CentreRed() {
    renderer->DrawScene();
    auto px = renderer->ReadPixels();
    return px->rgba()[(100 * 200 + 100) * 4];
  }
  std::unique_ptr<Renderer> renderer;
  NodePtr emitter;
  ParticleSystem* ps = nullptr;
};

TEST_F(WorldParticlesTest, LiveParticlesDrawInTheWorld) {
  EXPECT_EQ(CentreRed(), 255);  // a white 2-unit quad over the camera's centre
  ps->Clear();
  EXPECT_EQ(CentreRed(), 0);
}

// The particle is still alive, so 0 comes from skipping the emitter, not from an empty system.
TEST_F(WorldParticlesTest, EmittersDrawnByACanvasAreSkipped) {
  auto holder = Node::Create("UI Particle");
  holder->AddComponent<UIParticle>()->AddParticleSystem(ps);
  EXPECT_EQ(CentreRed(), 0);
}

}  // namespace
