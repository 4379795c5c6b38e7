/*
 * Works out the camera's matrices from its node and fields on every call, so a change to either
 * shows at once, and searches the open scenes for the camera to use.
 */
#include "engine/ui/camera.h"

#include <cmath>
#include <functional>

#include "engine/core/engine.h"

namespace engine {

Mat4 Camera::ViewMatrix() const { return node().WorldMatrix().Inverse(); }

Mat4 Camera::ProjectionMatrix(float aspect) const {
  return Mat4::Perspective(fieldOfView, aspect, nearClip, farClip);
}

Vec3 Camera::WorldToViewport(Vec3 world, float aspect) const {
  Vec3 view = ViewMatrix().TransformPoint(world);
  Vec3 ndc = ProjectionMatrix(aspect).TransformPoint(view);
  // The depth is the view-space z, not the projected one, so it stays in world units.
  return {(ndc.x + 1) / 2, (ndc.y + 1) / 2, view.z};
}

float Camera::VisibleHeightAt(float distance) const {
  // At 60 degrees and distance 10 this is 20 * tan(30°), about 11.55.
  return 2 * distance * std::tan(fieldOfView * kDegToRad / 2);
}

Camera* Camera::Main() {
  Camera* found = nullptr;
  std::function<void(Node*)> walk = [&](Node* n) {
    // An inactive node hides its whole subtree from the search.
    if (found || !n->activeSelf()) return;
    if (auto* c = n->GetComponent<Camera>(); c && c->enabled()) {
      found = c;
      return;
    }
    for (auto& k : n->children()) walk(k.get());
  };
  for (Scene* s : Engine::Get().scenes().openScenes())
    for (auto& r : s->rootNodes()) walk(r.get());
  return found;
}

}  // namespace engine
