/*
 * Keeps the screen's pixel size as an engine service, fits root canvases to it and lists them in
 * drawing order. FitToScreen reads the size at the time of the call, so it has to run again after
 * SetSize or a change to the scaler.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/engine.h"
#include "engine/ui/camera.h"

namespace engine {
namespace {
struct ScreenState {
  Vec2 size{1125, 2436};
};
}  // namespace

Vec2 Screen::Size() { return Engine::Get().Service<ScreenState>().size; }
void Screen::SetSize(Vec2 pixels) { Engine::Get().Service<ScreenState>().size = pixels; }

Camera* Canvas::worldCamera() const {
  // Only the node is remembered, weakly, and its camera is looked up each time, so a destroyed
  // node gives null rather than a dangling pointer.
  auto n = mCameraNode.lock();
  if (!n || n->destroyed()) return nullptr;
  return n->GetComponent<Camera>();
}

void Canvas::SetWorldCamera(Camera* camera) {
  mCameraNode = camera ? camera->node().shared() : nullptr;
}

bool Canvas::isRootCanvas() const {
  // The search starts at the parent, as from its own node the canvas would find itself.
  Node* p = node().parent();
  return !p || !p->GetComponentInParent<Canvas>();
}

void Canvas::FitToScreen() {
  if (!isRootCanvas() || mMode == RenderMode::WorldSpace) return;
  Vec2 screen = Screen::Size();
  Vec2 size = screen;
  if (auto* scaler = node().GetComponent<CanvasScaler>()) size = scaler->CanvasSizeFor(screen);
  auto& rt = node().rectTransform();
  // With both anchors on one point the size delta is the full size.
  rt.SetAnchorMin({0.5f, 0.5f});
  rt.SetAnchorMax({0.5f, 0.5f});
  rt.SetPivot({0.5f, 0.5f});
  rt.SetSizeDelta(size);
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
  std::vector<Canvas*> all;
  std::function<void(Node*)> walk = [&](Node* n) {
    if (!n->activeSelf() || n->culled()) return;  // a culled subtree is not drawn
    for (auto* c : n->GetComponents<Canvas>())
      if (c->enabled() && c->isRootCanvas()) all.push_back(c);
    for (auto& k : n->children()) walk(k.get());
  };
  for (Scene* s : Engine::Get().scenes().openScenes())
    for (auto& r : s->rootNodes()) walk(r.get());
  // Camera and world canvases first (in tree order), then overlays by sorting order.
  std::stable_sort(all.begin(), all.end(), [](Canvas* a, Canvas* b) {
    bool ao = a->renderMode() == RenderMode::ScreenSpaceOverlay;
    bool bo = b->renderMode() == RenderMode::ScreenSpaceOverlay;
    if (ao != bo) return !ao;
    if (ao) return a->sortingOrder() < b->sortingOrder();
    // Camera and world canvases compare equal whatever their sorting order, and the stable sort
    // leaves them in tree order.
    return false;
  });
  return all;
}

Vec2 CanvasScaler::CanvasSizeFor(Vec2 screen) const {
  // A zero or negative size must not reach the logarithms below.
  if (scaleMode == ScaleMode::ConstantPixelSize || screen.x <= 0 || screen.y <= 0) return screen;
  // Log-space blend between matching width and matching height.
  float lw = std::log2(screen.x / referenceResolution.x);
  float lh = std::log2(screen.y / referenceResolution.y);
  // For a 1000 x 2000 reference and a 2000 x 2000 screen, lw is 1 and lh is 0. Matching width
  // gives scale 2 and a 1000 x 1000 canvas, matching height gives scale 1 and 2000 x 2000, and 0.5
  // gives about 1.414 on both sides.
  float scale = std::pow(2.0f, lw + (lh - lw) * matchWidthOrHeight);
  return {screen.x / scale, screen.y / scale};
}

}  // namespace engine
