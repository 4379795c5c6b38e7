#pragma once
// Draws particle systems as canvas content: each registered system's particles become
// quads in this node's rectangle frame, scaled by `scale` around their emitter. Systems it
// draws are skipped by the world renderer.
#include <memory>
#include <vector>

#include "engine/anim/particle_system.h"
#include "engine/ui/graphic.h"

namespace engine {

class UIParticle : public Graphic {
 public:
  UIParticle();
  float scale() const { return mScale; }
  void SetScale(float s);
  void AddParticleSystem(ParticleSystem* ps);
  void RemoveParticleSystem(ParticleSystem* ps);
  // The systems it draws that still exist.
  std::vector<ParticleSystem*> particleSystems() const;

  TexturePtr mainTexture() const override;
  void PopulateMesh(UIMesh& mesh) override;
  bool HitTest(Vec2) const override { return false; }
  void OnUpdate() override;

 private:
  struct Entry {
    std::weak_ptr<Node> node;
    ParticleSystem* system;
  };
  float mScale = 1;
  bool mHadParticles = false;
  std::vector<Entry> mSystems;
};

}  // namespace engine
