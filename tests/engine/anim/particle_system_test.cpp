// Particle systems: bursts and rate, lifetime, motion under gravity, size and colour over
// life, play / stop / restart, and the quads handed to renderers.
#include <gtest/gtest.h>

#include "engine/anim/object_template.h"
#include "engine/anim/particle_system.h"
#include "engine/anim/ui_particle.h"
#include "engine/core/random.h"
#include "tests/engine/core/engine_fixture.h"

using namespace engine;
using nlohmann::json;

namespace {

// Runs particle systems built from small JSON settings and checks counts, motion and the quads
// built from them. Make creates the emitter node and its system; tests then step time through the
// frame loop at 1/60 second a frame, or by calling Simulate directly. The expected numbers follow
// from rate, lifetime and frame count, so changing a setting means working them out again.
class ParticleTest : public enginetest::EngineTest {
 protected:
  // Seeding before anything is created makes random choices repeat from run to run. The returned
  // pointer is borrowed from the node, which the fixture keeps; a second call replaces that node.
  ParticleSystem* Make(const char* settings) {
    Random::Seed(7);
    node = Node::Create("Emitter");
    auto* ps = node->AddComponent<ParticleSystem>();
    ps->SetSettings(ParticleSettings::FromJson(json::parse(settings)));
    return ps;
  }
  NodePtr node;
};

// At rate 60 each frame emits one particle, so the first frame gives 10 + 1 = 11. After 31 frames
// the burst has outlived its 0.5 seconds and about 30 rate particles remain. Emission ends at 1
// second, so the last ones die by 1.5, before frame 93 (1.55 seconds).
TEST_F(ParticleTest, BurstAndRateEmitAndParticlesDieAtTheirLifetime) {
  auto* ps = Make(R"({"duration": 1, "loop": false, "startLifetime": 0.5, "startSpeed": 0,
                      "emission": {"rate": 60, "bursts": [{"time": 0, "count": 10}]}})");
  loop().RunHeadlessFrames(1);
  EXPECT_EQ(ps->particleCount(), 11);  // the burst and one frame of rate
  loop().RunHeadlessFrames(30);        // half a second: the burst is gone
  EXPECT_NEAR(ps->particleCount(), 30, 1);
  loop().RunHeadlessFrames(31);  // past the duration: emission stopped
  EXPECT_FALSE(ps->isEmitting());
  loop().RunHeadlessFrames(31);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isAlive());
}

// One second covers two cycles of 0.5, with bursts at 0.1 and 0.6 seconds: 2 * 5 = 10. The
// lifetime of 10 seconds keeps deaths out of the count.
TEST_F(ParticleTest, LoopingBurstsRepeatEveryCycle) {
  auto* ps = Make(R"({"duration": 0.5, "loop": true, "startLifetime": 10, "emission": {"rate": 0,
                      "bursts": [{"time": 0.1, "count": 5}]}})");
  loop().RunHeadlessFrames(60);
  EXPECT_EQ(ps->particleCount(), 10);
}

TEST_F(ParticleTest, GravitySizeAndColourOverLife) {
  // Angle 0 and radius 0 leave no spread, so the whole start speed goes along +x and the position
  // can be predicted.
  auto* ps = Make(R"({"startLifetime": 1, "startSpeed": 2, "startSize": 4, "gravity": [0, -10],
                      "shape": {"type": "cone", "angle": 0, "radius": 0, "direction": [1, 0]},
                      "emission": {"rate": 0, "bursts": [{"time": 0, "count": 1}]},
                      "sizeOverLifetime": [[0, 1], [1, 0]],
                      "colorOverLifetime": [[0, [1, 1, 1, 1]], [1, [1, 0, 0, 0]]]})");
  ps->Play();
  // 31 steps age the particle by 30 steps, 0.5 seconds, because the first one only gives birth to
  // it. At half of its life size is 4 * 0.5 = 2, and green and alpha are halfway from 1 to 0.
  for (int i = 0; i < 31; ++i) ps->Simulate(1 / 60.0f);  // born in the first step
  ASSERT_EQ(ps->particleCount(), 1);
  const Particle& p = ps->particles()[0];
  EXPECT_NEAR(p.position.x, 1, 0.01);                   // 2 units a second for half a second
  // The exact fall is 1.25; the tolerance leaves room for the error of integrating in steps.
  EXPECT_NEAR(p.position.y, -0.5f * 10 * 0.25f, 0.05);  // fell under gravity
  EXPECT_NEAR(p.size, 2, 0.05);
  EXPECT_NEAR(p.color.g, 0.5f, 0.02);
  EXPECT_NEAR(p.color.a, 0.5f, 0.02);
}

// Rate 20 with a life of 0.5 seconds settles near 10 particles. Stop ends emission but does not
// clear them; 45 frames later (0.75 seconds) the youngest has expired.
TEST_F(ParticleTest, StopLetsParticlesRunOutAndRestartBeginsAgain) {
  auto* ps = Make(R"({"startLifetime": 0.5, "emission": {"rate": 20}})");
  loop().RunHeadlessFrames(30);
  int alive = ps->particleCount();
  EXPECT_GT(alive, 5);
  ps->Stop();
  loop().RunHeadlessFrames(5);
  EXPECT_LE(ps->particleCount(), alive);
  loop().RunHeadlessFrames(40);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->Restart();
  EXPECT_EQ(ps->time(), 0);
  loop().RunHeadlessFrames(30);
  EXPECT_GT(ps->particleCount(), 5);
}

// Three particles make 3 * 4 vertices and 3 * 6 indices. Vertices 0 and 2 are opposite corners, so
// half the width added to vertex 0 gives the centre. The scale shrinks the quad but not the
// emitter's own position, which stays at (100, 50).
TEST_F(ParticleTest, QuadsForACanvasAreScaledAroundTheEmitter) {
  auto* ps = Make(R"({"startLifetime": 5, "startSpeed": 0, "startSize": 10, "shape": {"type": "point"},
                      "emission": {"rate": 0, "bursts": [{"time": 0, "count": 3}]}})");
  node->SetLocalPosition({100, 50, 0});
  auto canvasNode = Node::Create("UI Particle");
  auto* ui = canvasNode->AddComponent<UIParticle>();
  ui->SetScale(0.5f);
  ui->AddParticleSystem(ps);
  EXPECT_TRUE(ps->drawnByCanvas());
  loop().RunHeadlessFrames(1);
  UIMesh mesh;
  ui->BuildMesh(mesh);
  ASSERT_EQ(mesh.vertices.size(), 12u);
  ASSERT_EQ(mesh.indices.size(), 18u);
  float w = mesh.vertices[2].position.x - mesh.vertices[0].position.x;
  EXPECT_NEAR(w, 5, 1e-3);  // size 10 at scale 0.5
  EXPECT_NEAR(mesh.vertices[0].position.x + w / 2, 100, 1e-3);
  EXPECT_NEAR(mesh.vertices[0].position.y + w / 2, 50, 1e-3);
  // Destroying the emitter leaves the renderer with nothing to draw.
  node->DestroyNow();
  // The mesh still holds the twelve vertices from before, so BuildMesh must empty it even when no
  // emitter is left.
  ui->BuildMesh(mesh);
  EXPECT_TRUE(mesh.vertices.empty());
}

TEST_F(ParticleTest, ObjectTemplateBuildsNodesWithTheirComponents) {
  auto doc = json::parse(R"({"name": "Hit", "scale": [2, 2, 1],
      "components": {"particleSystem": {"emission": {"rate": 5}}},
      "children": [{"name": "Spark", "active": false, "position": [1, 2, 0]}]})");
  auto parent = Node::Create("Holder");
  auto n = ObjectTemplate::FromJson(doc, parent.get(), "test");
  ASSERT_TRUE(n);
  EXPECT_EQ(n->parent(), parent.get());
  EXPECT_EQ(n->name(), "Hit");
  EXPECT_EQ(n->localScale(), Vec3(2, 2, 1));
  ASSERT_NE(n->GetComponent<ParticleSystem>(), nullptr);
  EXPECT_FLOAT_EQ(n->GetComponent<ParticleSystem>()->settings().rate, 5);
  // Find has to return inactive children too, since Spark is built switched off.
  Node* spark = n->Find("Spark");
  ASSERT_NE(spark, nullptr);
  EXPECT_FALSE(spark->activeSelf());
  EXPECT_EQ(spark->localPosition(), Vec3(1, 2, 0));
  LogCapture log;
  EXPECT_FALSE(ObjectTemplate::Instantiate("Particles/Nothing", nullptr));
  EXPECT_TRUE(log.Contains("Not found Particles/Nothing"));
}

}  // namespace
