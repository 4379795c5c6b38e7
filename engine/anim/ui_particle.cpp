/*
 * Turns registered particle systems into one canvas mesh. OnUpdate marks the mesh stale while
 * there are particles to show or to erase, and PopulateMesh then rebuilds it from nothing.
 * Drawing, texture choice and updates go through particleSystems(), which leaves out systems whose
 * node or component has gone, so an entry need not be removed before its system dies.
 */
#include "engine/anim/ui_particle.h"

#include <algorithm>

#include "engine/core/node.h"

namespace engine {

UIParticle::UIParticle() { SetRaycastTarget(false); }

void UIParticle::SetScale(float s) {
  mScale = s;
  SetVerticesDirty();
}

void UIParticle::AddParticleSystem(ParticleSystem* ps) {
  if (!ps) return;
  for (auto* p : particleSystems())
    if (p == ps) return;
  ps->SetDrawnByCanvas(true);
  mSystems.push_back({ps->node().shared(), ps});
  SetVerticesDirty();
}

void UIParticle::RemoveParticleSystem(ParticleSystem* ps) {
  mSystems.erase(std::remove_if(mSystems.begin(), mSystems.end(), [&](const Entry& e) { return e.system == ps; }),
                 mSystems.end());
  if (ps) ps->SetDrawnByCanvas(false);
  SetVerticesDirty();
}

std::vector<ParticleSystem*> UIParticle::particleSystems() const {
  std::vector<ParticleSystem*> out;
  for (auto& e : mSystems) {
    auto n = e.node.lock();
    if (!n || n->destroyed()) continue;
    // The stored pointer may outlive its component, so it is only compared with what the node
    // holds now and never followed before a match.
    for (auto* ps : n->GetComponents<ParticleSystem>())
      if (ps == e.system) out.push_back(ps);
  }
  return out;
}

TexturePtr UIParticle::mainTexture() const {
  for (auto* ps : particleSystems())
    if (ps->sprite()) return ps->sprite()->texture();
  return nullptr;
}

void UIParticle::PopulateMesh(UIMesh& mesh) {
  mesh.Clear();
  Mat4 toLocal = node().WorldMatrix().Inverse();
  for (auto* ps : particleSystems()) {
    if (!ps->node().activeInHierarchy()) continue;
    size_t first = mesh.vertices.size();
    ps->BuildMesh(mesh, toLocal * ps->SimulationToWorld(), mScale);
    // Tints only the vertices this system appended. If an earlier system left 8, tinting starts at
    // index 8; starting at 0 would multiply the earlier ones by the colour again.
    for (size_t i = first; i < mesh.vertices.size(); ++i) mesh.vertices[i].color = mesh.vertices[i].color * color();
  }
}

void UIParticle::OnUpdate() {
  // Particles move every frame; the triangles follow (once more after the last one died).
  bool any = false;
  for (auto* ps : particleSystems()) any = any || ps->particleCount() > 0 || ps->isEmitting();
  if (any || mHadParticles) SetVerticesDirty();
  mHadParticles = any;
}

}  // namespace engine
