#pragma once
// A particle emitter made from a JSON template:
//   {"duration": 5, "loop": true, "playOnAwake": true, "prewarm": false,
//    "maxParticles": 200, "simulationSpace": "world" | "local",
//    "startLifetime": [4, 6], "startSpeed": [1, 2], "startSize": [0.2, 0.4],
//    "startRotation": [0, 360], "angularVelocity": [-90, 90], "startColor": [1, 1, 1, 1],
//    "gravity": [0, -9.8],  "drag": 0,
//    "emission": {"rate": 10, "bursts": [{"time": 0, "count": 30}]},
//    "shape": {"type": "point" | "circle" | "box" | "cone", "radius": 1, "size": [w, h],
//              "angle": 25, "direction": [0, 1]},
//    "sizeOverLifetime": [[0, 1], [1, 0]], "colorOverLifetime": [[0, [1,1,1,1]], [1, [1,1,1,0]]],
//    "sprite": "Textures/leaf", "order": 4}
// Units are the node's: world units in the game world, canvas units (times the renderer's
// scale) inside a canvas. Angles in degrees; the cone opens around `direction`.
//
// The particles are plain data (particles()); BuildMesh turns them into textured quads for
// whichever renderer draws them: the world renderer, or UIParticle inside a canvas.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/anim_json.h"
#include "engine/core/component.h"
#include "engine/media/sprite.h"
#include "engine/ui/mesh.h"

namespace engine {

struct Particle {
  Vec3 position;   // in the simulation space
  Vec3 velocity;
  float age = 0, lifetime = 1;
  float startSize = 1, size = 1;
  float rotation = 0, angularVelocity = 0;  // degrees, degrees a second
  Color startColor, color;
};

struct ParticleSettings {
  float duration = 5;
  bool loop = true;
  bool playOnAwake = true;
  bool prewarm = false;
  int maxParticles = 1000;
  bool worldSpace = false;
  animjson::Range startLifetime{5, 5}, startSpeed{5, 5}, startSize{1, 1}, startRotation{0, 0}, angularVelocity{0, 0};
  Color startColor;
  Vec2 gravity;
  float drag = 0;  // fraction of speed lost a second
  float rate = 10;
  struct Burst {
    float time = 0;
    int count = 0;
  };
  std::vector<Burst> bursts;
  enum class Shape { Point, Circle, Box, Cone } shape = Shape::Cone;
  float radius = 1;
  Vec2 boxSize{1, 1};
  float angle = 25;
  Vec2 direction{0, 1};
  animjson::Curve sizeOverLifetime;
  animjson::Gradient colorOverLifetime;
  std::string sprite;
  int sortingOrder = 0;  // in the world: against sprites' sorting orders

  static ParticleSettings FromJson(const nlohmann::json& j);
};

class ParticleSystem : public Component {
 public:
  const ParticleSettings& settings() const { return mSettings; }
  void SetSettings(const ParticleSettings& s);
  // Loads a template file (a particle template or an object template whose components hold
  // a "particleSystem"); false with a log line when missing.
  bool LoadTemplate(const std::string& path);

  void Play();     // starts (or resumes) emitting
  void Stop();     // stops emitting; live particles run out
  void Clear();    // removes every live particle
  void Restart();  // Clear, back to time 0, Play
  void Emit(int count);
  bool isPlaying() const { return mPlaying; }
  bool isEmitting() const { return mPlaying && (mSettings.loop || mTime < mSettings.duration); }
  // Playing or still showing particles.
  bool isAlive() const { return isEmitting() || !mParticles.empty(); }
  float time() const { return mTime; }
  int particleCount() const { return static_cast<int>(mParticles.size()); }
  const std::vector<Particle>& particles() const { return mParticles; }
  const SpritePtr& sprite() const { return mSprite; }

  // Advances the simulation by dt seconds (the frame loop does this every frame).
  void Simulate(float dt);

  // Appends one quad per live particle. `toTarget` maps the simulation space into the
  // target frame (world or a canvas node's local frame); `scale` multiplies positions
  // relative to the emitter and sizes.
  void BuildMesh(UIMesh& mesh, const Mat4& toTarget, float scale = 1) const;
  // Set by a canvas renderer that draws this system; the world renderer skips it then.
  bool drawnByCanvas() const { return mDrawnByCanvas; }
  void SetDrawnByCanvas(bool d) { mDrawnByCanvas = d; }
  // Simulation space -> world.
  Mat4 SimulationToWorld() const;

  void OnStart() override;
  void OnUpdate() override;

 private:
  void Spawn();
  ParticleSettings mSettings;
  SpritePtr mSprite;
  std::vector<Particle> mParticles;
  bool mPlaying = false;
  bool mStarted = false;
  float mTime = 0;
  float mEmitDebt = 0;
  bool mDrawnByCanvas = false;
};

}  // namespace engine
