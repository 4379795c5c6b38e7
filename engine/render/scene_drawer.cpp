#include "engine/render/scene_drawer.h"

#include <algorithm>

#include "engine/anim/particle_system.h"
#include "engine/core/engine.h"
#include "engine/media/sprite_renderer.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

struct Scratch {
  UIMesh mesh;
  std::vector<DrawVertex> vertices;
  std::vector<int32_t> indices;
};

void DrawSprite(DrawList& out, const SpriteRenderer& sr, const Mat4& m, float nearClip) {
  const Sprite& s = *sr.sprite();
  const Texture& t = *s.texture();
  Rect r = s.rect();
  float w = r.width / s.pixelsPerUnit(), h = r.height / s.pixelsPerUnit();
  float x0 = -s.pivot().x * w, y0 = -s.pivot().y * h, x1 = x0 + w, y1 = y0 + h;
  float u0 = r.x / t.width(), u1 = (r.x + r.width) / t.width();
  // Sprite rectangles count y up from the bottom; texture coordinates down from the top.
  float vTop = 1 - (r.y + r.height) / t.height(), vBottom = 1 - r.y / t.height();
  float flip = sr.flipX() ? -1.0f : 1.0f;  // mirrored about the node's origin
  Vec2 local[4] = {{x0 * flip, y0}, {x0 * flip, y1}, {x1 * flip, y1}, {x1 * flip, y0}};
  Vec2 uv[4] = {{u0, vBottom}, {u0, vTop}, {u1, vTop}, {u1, vBottom}};
  DrawVertex v[4];
  for (int i = 0; i < 4; ++i) {
    if (!ScreenSpace::Project(m, local[i], v[i].position, nearClip)) return;
    v[i].uv = uv[i];
    v[i].color = sr.color();
  }
  static const int32_t quad[6] = {0, 1, 2, 2, 3, 0};
  out.AddTriangles(s.texture(), v, 4, quad, 6, ScreenClip{});
}

void DrawCanvas(DrawList& out, const Canvas& canvas, Scratch& scratch) {
  // Labels are rasterised at the screen's pixels per canvas unit, never scaled up.
  float pixelScale = 1;
  if (canvas.renderMode() != RenderMode::WorldSpace)
    if (auto* rt = canvas.node().rectTransformIfAny(); rt && rt->rect().width > 0)
      pixelScale = Screen::Size().x / rt->rect().width;
  ScreenSpace::VisitCanvas(canvas, [&](Node& n, const Mat4& m, const ScreenClip& clip) {
    if (clip.hidesEverything()) return false;
    bool hideOwn = false;
    for (auto* mask : n.GetComponents<Mask>())
      if (mask->enabled() && !mask->showMaskGraphic) hideOwn = true;
    if (hideOwn) return true;
    for (auto& c : n.components()) {
      auto* g = dynamic_cast<Graphic*>(c.get());
      if (!g || !g->enabled() || g->destroyed()) continue;
      if (auto* text = dynamic_cast<Text*>(g)) text->SetPixelScale(pixelScale);
      g->BuildMesh(scratch.mesh);
      const auto& mv = scratch.mesh.vertices;
      if (mv.empty() || scratch.mesh.indices.empty()) continue;
      bool visible = false;
      for (auto& v : mv) visible = visible || v.color.a > 0;
      if (!visible) continue;
      scratch.vertices.resize(mv.size());
      bool onScreen = true;
      for (size_t i = 0; i < mv.size() && onScreen; ++i) {
        onScreen = ScreenSpace::Project(m, mv[i].position, scratch.vertices[i].position);
        scratch.vertices[i].uv = mv[i].uv;
        scratch.vertices[i].color = mv[i].color;
      }
      if (!onScreen) continue;
      out.AddTriangles(g->mainTexture(), scratch.vertices.data(), static_cast<int>(mv.size()),
                       scratch.mesh.indices.data(), static_cast<int>(scratch.mesh.indices.size()), clip);
    }
    return true;
  });
}

// World particles lie in the plane through their emitter, facing the camera.
void DrawParticles(DrawList& out, const ParticleSystem& ps, const Mat4& worldToScreen, float nearClip,
                   Scratch& scratch) {
  float z = ps.node().WorldPosition().z;
  scratch.mesh.Clear();
  ps.BuildMesh(scratch.mesh, Mat4::Translation({0, 0, -z}) * ps.SimulationToWorld(), 1);
  const auto& mv = scratch.mesh.vertices;
  if (mv.empty()) return;
  Mat4 m = worldToScreen * Mat4::Translation({0, 0, z});
  scratch.vertices.resize(mv.size());
  for (size_t i = 0; i < mv.size(); ++i) {
    if (!ScreenSpace::Project(m, mv[i].position, scratch.vertices[i].position, nearClip)) return;
    scratch.vertices[i].uv = mv[i].uv;
    scratch.vertices[i].color = mv[i].color;
  }
  TexturePtr tex = ps.sprite() ? ps.sprite()->texture() : nullptr;
  out.AddTriangles(tex, scratch.vertices.data(), static_cast<int>(mv.size()), scratch.mesh.indices.data(),
                   static_cast<int>(scratch.mesh.indices.size()), ScreenClip{});
}

struct Sortable {
  int order;
  float distance;
  const SpriteRenderer* sprite;
  const Canvas* canvas;
  Mat4 m;
  const ParticleSystem* particles = nullptr;
};

void CollectSprites(Node& n, const Mat4& parent, const Mat4& view, std::vector<Sortable>& out) {
  if (!n.activeSelf()) return;
  Mat4 m = parent * n.LocalMatrix();
  for (auto* sr : n.GetComponents<SpriteRenderer>()) {
    if (!sr->enabled() || !sr->sprite() || !sr->sprite()->texture()) continue;
    float depth = (view * m).TransformPoint({0, 0, 0}).z;
    out.push_back({sr->sortingOrder(), depth, sr, nullptr, m});
  }
  // Emitters under a canvas are drawn by a canvas particle renderer, if by anything.
  for (auto* ps : n.GetComponents<ParticleSystem>()) {
    if (!ps->enabled() || ps->drawnByCanvas() || ps->particleCount() == 0 || n.GetComponentInParent<Canvas>()) continue;
    float depth = (view * m).TransformPoint({0, 0, 0}).z;
    out.push_back({ps->settings().sortingOrder, depth, nullptr, nullptr, m, ps});
  }
  for (auto& k : n.children()) CollectSprites(*k, m, view, out);
}

}  // namespace

void SceneDrawer::Build(DrawList& out) {
  out.Clear();
  static Scratch scratch;
  auto canvases = ScreenSpace::CanvasesInDrawOrder();
  Camera* cam = Camera::Main();
  std::vector<Sortable> items;
  Mat4 worldToScreen, view;
  if (cam) {
    view = cam->ViewMatrix();
    worldToScreen = ScreenSpace::WorldToScreen(*cam);
    for (Scene* s : Engine::Get().scenes().openScenes())
      for (auto& r : s->rootNodes()) CollectSprites(*r, Mat4{}, view, items);
  }
  for (auto* c : canvases) {
    if (c->renderMode() == RenderMode::ScreenSpaceOverlay) continue;
    float distance = ScreenSpace::kCanvasPlaneDistance;
    if (c->renderMode() == RenderMode::WorldSpace) {
      if (!cam) continue;  // nothing to see it through
      distance = view.TransformPoint(c->node().WorldPosition()).z;
    }
    items.push_back({c->sortingOrder(), distance, nullptr, c, {}});
  }
  std::stable_sort(items.begin(), items.end(), [](const Sortable& a, const Sortable& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.distance > b.distance;
  });
  for (auto& it : items) {
    if (it.sprite)
      DrawSprite(out, *it.sprite, worldToScreen * it.m, cam->nearClip);
    else if (it.particles)
      DrawParticles(out, *it.particles, worldToScreen, cam->nearClip, scratch);
    else
      DrawCanvas(out, *it.canvas, scratch);
  }
  for (auto* c : canvases)
    if (c->renderMode() == RenderMode::ScreenSpaceOverlay) DrawCanvas(out, *c, scratch);
}

}  // namespace engine
