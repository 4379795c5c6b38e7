/*
 * Turns JSON settings into a particle emitter that runs on the CPU and draws as textured quads.
 * Simulate first ages and moves live particles, then emits new ones from bursts and from a steady
 * rate, so a newborn particle first moves on the following step. mTime is the emission clock and
 * mEmitDebt the fraction of a particle still owed; both stand still while nothing is emitting.
 * BuildMesh only reads the particles, so it can run for any target frame between steps.
 */
#include "engine/anim/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"

namespace engine {

// The struct's defaults are passed as fallbacks, and a missing range, color or vector reaches its
// reader as JSON null. `j` must be an object, because value() throws on other types.
ParticleSettings ParticleSettings::FromJson(const nlohmann::json& j) {
  using namespace animjson;
  ParticleSettings s;
  s.duration = Num(j, "duration", s.duration);
  s.loop = Flag(j, "loop", s.loop);
  s.playOnAwake = Flag(j, "playOnAwake", s.playOnAwake);
  s.prewarm = Flag(j, "prewarm", s.prewarm);
  s.maxParticles = static_cast<int>(Num(j, "maxParticles", static_cast<float>(s.maxParticles)));
  s.worldSpace = Str(j, "simulationSpace", "local") == "world";
  s.startLifetime = ReadRange(j.value("startLifetime", nlohmann::json()), s.startLifetime);
  s.startSpeed = ReadRange(j.value("startSpeed", nlohmann::json()), s.startSpeed);
  s.startSize = ReadRange(j.value("startSize", nlohmann::json()), s.startSize);
  s.startRotation = ReadRange(j.value("startRotation", nlohmann::json()), s.startRotation);
  s.angularVelocity = ReadRange(j.value("angularVelocity", nlohmann::json()), s.angularVelocity);
  s.startColor = ReadColor(j.value("startColor", nlohmann::json()), s.startColor);
  s.gravity = ReadVec2(j.value("gravity", nlohmann::json()), s.gravity);
  s.drag = Num(j, "drag", s.drag);
  if (auto e = j.find("emission"); e != j.end() && e->is_object()) {
    s.rate = Num(*e, "rate", s.rate);
    if (auto b = e->find("bursts"); b != e->end() && b->is_array())
      for (auto& bj : *b) s.bursts.push_back({Num(bj, "time", 0), static_cast<int>(Num(bj, "count", 0))});
    // Simulate fires bursts in list order, so sorting lets the earlier ones take the room left
    // under maxParticles.
    std::sort(s.bursts.begin(), s.bursts.end(), [](auto& a, auto& b) { return a.time < b.time; });
  }
  if (auto sh = j.find("shape"); sh != j.end() && sh->is_object()) {
    std::string t = Str(*sh, "type", "cone");
    // An unknown type falls back to the cone.
    s.shape = t == "point" ? Shape::Point : t == "circle" ? Shape::Circle : t == "box" ? Shape::Box : Shape::Cone;
    s.radius = Num(*sh, "radius", s.radius);
    s.boxSize = ReadVec2(sh->value("size", nlohmann::json()), s.boxSize);
    s.angle = Num(*sh, "angle", s.angle);
    s.direction = ReadVec2(sh->value("direction", nlohmann::json()), s.direction);
  }
  s.sizeOverLifetime = ReadCurve(j.value("sizeOverLifetime", nlohmann::json()));
  s.colorOverLifetime = ReadGradient(j.value("colorOverLifetime", nlohmann::json()));
  s.sprite = Str(j, "sprite");
  s.sortingOrder = static_cast<int>(Num(j, "order", 0));
  return s;
}

// Live particles and the clock are kept. Gravity, drag and the lifetime curves act on live
// particles at the next step, while start values were fixed at their birth.
void ParticleSystem::SetSettings(const ParticleSettings& s) {
  mSettings = s;
  mSprite = s.sprite.empty() ? nullptr : Sprite::Load(s.sprite);
  if (!s.sprite.empty() && !mSprite) Log::Error("Not found " + s.sprite);
}

bool ParticleSystem::LoadTemplate(const std::string& path) {
  auto doc = animjson::LoadResource(path, "particle template");
  if (!doc) return false;
  const nlohmann::json* ps = &*doc;
  // `ps` points into `doc`, which therefore has to outlive the parsing below.
  if (auto c = doc->find("components"); c != doc->end() && c->contains("particleSystem")) ps = &(*c)["particleSystem"];
  SetSettings(ParticleSettings::FromJson(*ps));
  return true;
}

void ParticleSystem::Play() {
  // A one-shot system that ran to its end starts over; one stopped midway resumes at its old time.
  if (!mPlaying && !mSettings.loop && mTime >= mSettings.duration) mTime = 0;
  mPlaying = true;
}

void ParticleSystem::Stop() { mPlaying = false; }
void ParticleSystem::Clear() { mParticles.clear(); }

void ParticleSystem::Restart() {
  Clear();
  mTime = 0;
  mEmitDebt = 0;
  mPlaying = true;
}

Mat4 ParticleSystem::SimulationToWorld() const {
  return mSettings.worldSpace ? Mat4::Identity() : node().WorldMatrix();
}

void ParticleSystem::Emit(int count) {
  // What does not fit under maxParticles is dropped, not held for later.
  for (int i = 0; i < count && static_cast<int>(mParticles.size()) < mSettings.maxParticles; ++i) Spawn();
}

void ParticleSystem::Spawn() {
  const auto& s = mSettings;
  Particle p;
  Vec2 pos, dir = s.direction;
  float len = dir.Length();
  // A zero direction cannot be normalized, so it becomes straight up.
  dir = len > 0 ? dir / len : Vec2{0, 1};
  switch (s.shape) {
    case ParticleSettings::Shape::Point:
      break;
    case ParticleSettings::Shape::Circle: {
      float a = Random::Range(0.0f, 360.0f) * kDegToRad;
      // The square root spreads particles evenly over the disc's area: a random value of 0.25
      // gives half the radius, and that inner disc holds a quarter of the area.
      float r = s.radius * std::sqrt(Random::Value());
      pos = {std::cos(a) * r, std::sin(a) * r};
      // Both forms point outward from the centre; the angle form covers r == 0, where the division
      // would fail.
      dir = len > 0 && r > 0 ? pos / r : Vec2{std::cos(a), std::sin(a)};
      break;
    }
    case ParticleSettings::Shape::Box:
      pos = {Random::Range(-0.5f, 0.5f) * s.boxSize.x, Random::Range(-0.5f, 0.5f) * s.boxSize.y};
      break;
    case ParticleSettings::Shape::Cone: {
      float spread = Random::Range(-s.angle, s.angle) * kDegToRad;
      float c = std::cos(spread), sn = std::sin(spread);
      // Rotates the direction by the spread: an angle of 25 around (0, 1) gives headings from 65
      // to 115 degrees.
      dir = {dir.x * c - dir.y * sn, dir.x * sn + dir.y * c};
      // From the apex, across a disc of `radius` perpendicular to the direction.
      float off = Random::Range(-1.0f, 1.0f) * s.radius;
      pos = Vec2{-dir.y, dir.x} * off;
      break;
    }
  }
  float speed = s.startSpeed.Pick();
  p.position = {pos.x, pos.y, 0};
  p.velocity = {dir.x * speed, dir.y * speed, 0};
  // World-space particles take the node's transform once, at birth, so moving the node later does
  // not drag them along.
  if (s.worldSpace) {
    Mat4 w = node().WorldMatrix();
    p.position = w.TransformPoint(p.position);
    p.velocity = w.TransformVector(p.velocity);
  }
  // The floor keeps age / lifetime in Simulate from dividing by zero.
  p.lifetime = std::max(0.001f, s.startLifetime.Pick());
  p.startSize = p.size = s.startSize.Pick();
  p.rotation = s.startRotation.Pick();
  p.angularVelocity = s.angularVelocity.Pick();
  p.startColor = p.color = s.startColor;
  mParticles.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  const auto& s = mSettings;
  // Age and move what is alive.
  for (auto& p : mParticles) {
    p.age += dt;
    // Velocity changes before position, so this step's gravity already counts in the move below.
    p.velocity.x += s.gravity.x * dt;
    p.velocity.y += s.gravity.y * dt;
    // Clamped so that a long step stops the particle instead of reversing it: drag 5 with dt 0.5
    // would give a factor of -1.5.
    if (s.drag > 0) p.velocity = p.velocity * std::max(0.0f, 1 - s.drag * dt);
    p.position = p.position + p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
    float t = std::min(1.0f, p.age / p.lifetime);
    p.size = p.startSize * s.sizeOverLifetime.Evaluate(t, 1);
    p.color = s.colorOverLifetime.empty() ? p.startColor : p.startColor * s.colorOverLifetime.Evaluate(t);
  }
  // Removing the dead before emitting frees their places under maxParticles.
  mParticles.erase(std::remove_if(mParticles.begin(), mParticles.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                   mParticles.end());
  // Placed after the aging so that live particles still run out once emission has stopped.
  if (!isEmitting()) return;
  float from = mTime, to = mTime + dt;
  // Bursts due in [from, to); a looping system fires them again every cycle.
  if (!s.bursts.empty()) {
    // mTime does not wrap when looping, so the cycle comes from division: with duration 5, a step
    // from 9.9 to 10.1 covers cycles 1 and 2, and a burst at time 0 fires at 10.
    int firstCycle = s.loop && s.duration > 0 ? static_cast<int>(std::floor(from / s.duration)) : 0;
    int lastCycle = s.loop && s.duration > 0 ? static_cast<int>(std::floor(to / s.duration)) : 0;
    for (int k = firstCycle; k <= lastCycle; ++k)
      for (auto& b : s.bursts) {
        float at = k * s.duration + b.time;
        // The half-open interval makes a burst that falls on a step boundary fire in one step, not
        // two.
        if (at >= from && at < to && (s.loop || b.time <= s.duration)) Emit(b.count);
      }
  }
  // A one-shot emits only for the part of the step before its end: duration 5, from 4.9 with dt
  // 0.3, counts 0.1 seconds.
  float emitUntil = s.loop ? to : std::min(to, s.duration);
  mEmitDebt += s.rate * std::max(0.0f, emitUntil - mTime);
  // Whole particles are emitted and the fraction carries over: rate 10 at 60 steps a second adds
  // about 0.167 a step, so one appears roughly every sixth step.
  int n = static_cast<int>(mEmitDebt);
  mEmitDebt -= n;
  Emit(n);
  mTime = to;
  if (!s.loop && mTime >= s.duration) mPlaying = false;
}

void ParticleSystem::BuildMesh(UIMesh& mesh, const Mat4& toTarget, float scale) const {
  Vec2 uv0{0, 0}, uv1{1, 1};
  float aspect = 1;
  if (mSprite && mSprite->texture()) {
    float W = static_cast<float>(mSprite->texture()->width()), H = static_cast<float>(mSprite->texture()->height());
    Rect r = mSprite->rect();
    // Flips the vertical axis: in a texture 100 high, a rect with y 0 and height 25 gets v from
    // 0.75 to 1, and the edge at r.y goes to the quad's lower corners.
    uv0 = {r.x / W, 1 - (r.y + r.height) / H};
    uv1 = {(r.x + r.width) / W, 1 - r.y / H};
    // A particle's size is its width; the height follows the sprite's proportions.
    aspect = r.width > 0 ? r.height / r.width : 1;
  }
  // The point that `scale` works around: the emitter, which is the origin in local space.
  Vec3 origin = mSettings.worldSpace ? node().WorldPosition() : Vec3{};
  for (const auto& p : mParticles) {
    Vec3 at = origin + (p.position - origin) * scale;
    float hw = p.size * scale / 2, hh = hw * aspect;
    float a = p.rotation * kDegToRad, c = std::cos(a), s = std::sin(a);
    auto corner = [&](float x, float y) {
      Vec3 q{at.x + x * c - y * s, at.y + x * s + y * c, at.z};
      return toTarget.TransformPoint(q).xy();
    };
    int i0 = mesh.AddVertex(corner(-hw, -hh), {uv0.x, uv1.y}, p.color);
    int i1 = mesh.AddVertex(corner(-hw, hh), {uv0.x, uv0.y}, p.color);
    int i2 = mesh.AddVertex(corner(hw, hh), {uv1.x, uv0.y}, p.color);
    int i3 = mesh.AddVertex(corner(hw, -hh), {uv1.x, uv1.y}, p.color);
    mesh.AddTriangle(i0, i1, i2);
    mesh.AddTriangle(i2, i3, i0);
  }
}

// Runs once. If Play was called earlier, the system is left as it is, without prewarming.
void ParticleSystem::OnStart() {
  if (mStarted) return;
  mStarted = true;
  if (mSettings.playOnAwake && !mPlaying) {
    mPlaying = true;
    // Plays one full cycle in steps of 1/30 second, about 150 for duration 5, so the effect looks
    // already under way.
    if (mSettings.prewarm && mSettings.loop)
      for (float t = 0; t < mSettings.duration; t += 1 / 30.0f) Simulate(1 / 30.0f);
  }
}

void ParticleSystem::OnUpdate() { Simulate(static_cast<float>(Engine::Get().frameLoop().deltaTime())); }

}  // namespace engine
