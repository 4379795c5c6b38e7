/*
 * Turns the open scenes and canvases into one ordered list of screen-space triangles. Build walks
 * the node trees into sortable items when there is a main camera, adds the canvases that are not
 * overlays, sorts, and hands each item to the draw function for its kind; overlay canvases follow
 * on top. The draw functions project vertices to pixels and leave out much that cannot be seen.
 * Canvas and particle drawing share one scratch buffer that lives between calls, so calls of Build
 * must not overlap.
 */
#include "engine/render/scene_drawer.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/particle_system.h"
#include "engine/core/engine.h"
#include "engine/media/sprite_renderer.h"
#include "engine/render/world_quad.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"
#include "engine/ui/sorting_group.h"
#include "engine/ui/text.h"
#include "engine/ui/text_mesh.h"

namespace engine {
namespace {

struct Scratch {
  UIMesh mesh;
  std::vector<DrawVertex> vertices;
  std::vector<int32_t> indices;
};

// Needs a sprite with a texture, which CollectSprites makes sure of. A rectangle 100 pixels wide
// at 50 pixels per unit is 2 units; with pivot 0.25 it spans -0.5 to 1.5, and flipped 0.5 to -1.5,
// the negative width mirroring the picture.
void DrawSprite(DrawList& out, const SpriteRenderer& sr, const Mat4& m, float nearClip) {
  const Sprite& s = *sr.sprite();
  const Texture& t = *s.texture();
  Rect r = s.rect();
  float w = r.width / s.pixelsPerUnit(), h = r.height / s.pixelsPerUnit();
  float x0 = -s.pivot().x * w, y0 = -s.pivot().y * h;
  float flip = sr.flipX() ? -1.0f : 1.0f;  // mirrored about the node's origin
  // Sprite rectangles count y up from the bottom; texture coordinates down from the top.
  WorldQuad q{{x0 * flip, y0, w * flip, h},
              {r.x / t.width(), 1 - (r.y + r.height) / t.height()},
              {(r.x + r.width) / t.width(), 1 - r.y / t.height()},
              sr.color()};
  DrawWorldQuad(out, s.texture(), q, m, nearClip);
}

// Screen pixels per world unit at the node's origin, for setting its text sharp enough.
float PixelsPerUnitAt(const Mat4& m) {
  // A screen position is a quotient, so its slope at the origin must count the changing divisor
  // too: (m00 - m30 * m03 / w) / w. With m00 = 400, m30 = 0 and w = 2 that is 200 pixels per unit.
  // Where w is not positive there is no usable scale, and 1 is returned.
  float w = m.at(3, 3);
  if (!(w > 0)) return 1;
  float dx = m.at(0, 0) - m.at(3, 0) * m.at(0, 3) / w, dy = m.at(1, 1) - m.at(3, 1) * m.at(1, 3) / w;
  return std::max(std::fabs(dx), std::fabs(dy)) / w;
}

void DrawTextMesh(DrawList& out, const TextMesh& tm, const Mat4& m, float nearClip) {
  TextMesh::Quad quad = tm.Build(PixelsPerUnitAt(m));
  if (!quad.texture || tm.color.a <= 0) return;
  if (tm.cullBackFaces) {
    // Facing the camera, the quad's corners run clockwise on screen (y down).
    Rect r = quad.rect;
    Vec2 p0, p1, p2;
    if (!ScreenSpace::Project(m, {r.x, r.y}, p0, nearClip) || !ScreenSpace::Project(m, {r.x + r.width, r.y}, p1, nearClip) ||
        !ScreenSpace::Project(m, {r.x, r.y + r.height}, p2, nearClip))
      return;
    // With y down, a quad facing the camera has for example a = (10, 0) and b = (0, -5): the cross
    // product is -50 and it is kept. From behind, a = (-10, 0) gives 50 and it is dropped, as is
    // an edge-on quad at 0.
    Vec2 a = p1 - p0, b = p2 - p0;
    if (a.x * b.y - a.y * b.x >= 0) return;
  }
  DrawWorldQuad(out, quad.texture, WorldQuad{quad.rect, {0, 0}, {1, 1}, Color(1, 1, 1, tm.color.a)}, m, nearClip);
}

void DrawCanvas(DrawList& out, const Canvas& canvas, Scratch& scratch) {
  // Labels are rasterised at the screen's pixels per canvas unit, never scaled up.
  float pixelScale = 1;
  // A canvas 750 units wide on a 1125 pixel screen gives 1.5. World-space canvases, and those
  // without a positive width, keep 1.
  if (canvas.renderMode() != RenderMode::WorldSpace)
    if (auto* rt = canvas.node().rectTransformIfAny(); rt && rt->rect().width > 0)
      pixelScale = Screen::Size().x / rt->rect().width;
  ScreenSpace::VisitCanvas(canvas, [&](Node& n, const Mat4& m, const ScreenClip& clip) {
    if (clip.hidesEverything()) return false;
    bool hideOwn = false;
    for (auto* mask : n.GetComponents<Mask>())
      if (mask->enabled() && !mask->showMaskGraphic) hideOwn = true;
    if (hideOwn) return true;
    for (Graphic* g : n.GetComponents<Graphic>()) {
      if (!g->enabled() || g->destroyed()) continue;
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
        // The loop stops at the first vertex that cannot be projected and the whole graphic is
        // skipped, since the entries after it may still hold another graphic's values.
        onScreen = ScreenSpace::Project(m, mv[i].position, scratch.vertices[i].position);
        scratch.vertices[i].uv = mv[i].uv;
        scratch.vertices[i].color = mv[i].color;
      }
      if (!onScreen) continue;
      // Wholly outside the clip or the screen, it would leave no pixel: its picture (a
      // label's rasterised text) is not even made. Rows scrolled out of a list cost nothing.
      PixelRect box{1e30f, 1e30f, -1e30f, -1e30f};
      for (size_t i = 0; i < mv.size(); ++i) {
        Vec2 p = scratch.vertices[i].position;
        box = {std::min(box.x0, p.x), std::min(box.y0, p.y), std::max(box.x1, p.x), std::max(box.y1, p.y)};
      }
      Vec2 screen = Screen::Size();
      if (box.x1 < 0 || box.y1 < 0 || box.x0 > screen.x || box.y0 > screen.y) continue;
      if (clip.active && (box.x1 < clip.rect.x0 || box.y1 < clip.rect.y0 || box.x0 > clip.rect.x1 || box.y0 > clip.rect.y1))
        continue;
      out.AddTriangles(g->mainTexture(), scratch.vertices.data(), static_cast<int>(mv.size()),
                       scratch.mesh.indices.data(), static_cast<int>(scratch.mesh.indices.size()), clip);
    }
    return true;
  });
}

// World particles lie in the plane through their emitter, facing the camera.
void DrawParticles(DrawList& out, const ParticleSystem& ps, const Mat4& worldToScreen, float nearClip,
                   Scratch& scratch) {
  // Project takes flat points, so the emitter's depth is moved out of the mesh and put back
  // through the matrix. For an emitter at z = 5 the points are shifted by -5, and m adds 5 again.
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

// One of the four pointers is set, and Build picks the draw function by it. CollectSprites fills
// in order, distance and m through its item helper; canvas items leave m unused.
struct Sortable {
  int order;
  float distance;
  const SpriteRenderer* sprite;
  const Canvas* canvas;
  Mat4 m;
  const ParticleSystem* particles = nullptr;
  const TextMesh* text = nullptr;
};

// The sorting group a subtree is drawn in: its order and depth stand for every renderer in it.
struct Group {
  bool active = false;
  int order = 0;
  float distance = 0;
};

// Carries the world matrix and the group down the tree; an inactive or culled node leaves out its
// children as well. The group is passed by value, so one found here covers this node and its
// descendants but not its siblings.
void CollectSprites(Node& n, const Mat4& parent, const Mat4& view, std::vector<Sortable>& out, Group group) {
  if (!n.activeSelf() || n.culled()) return;
  Mat4 m = parent * n.LocalMatrix();
  auto depth = [&] { return (view * m).TransformPoint({0, 0, 0}).z; };
  // The outermost enabled group wins and nested ones are ignored. Renderers with orders -1 and 7
  // under a group of order 3 both get 3 and the group's depth, and the stable sort keeps them in
  // walk order.
  if (!group.active)
    if (auto* sg = n.GetComponent<SortingGroup>(); sg && sg->enabled()) group = {true, sg->sortingOrder, depth()};
  auto item = [&](int order, Sortable s) {
    s.order = group.active ? group.order : order;
    s.distance = group.active ? group.distance : depth();
    s.m = m;
    out.push_back(s);
  };
  for (auto* sr : n.GetComponents<SpriteRenderer>()) {
    if (!sr->enabled() || !sr->sprite() || !sr->sprite()->texture()) continue;
    item(sr->sortingOrder(), {0, 0, sr, nullptr, {}});
  }
  for (auto* tm : n.GetComponents<TextMesh>())
    if (tm->enabled() && !tm->text.empty()) item(tm->sortingOrder, {0, 0, nullptr, nullptr, {}, nullptr, tm});
  // Emitters under a canvas are drawn by a canvas particle renderer, if by anything.
  for (auto* ps : n.GetComponents<ParticleSystem>()) {
    if (!ps->enabled() || ps->drawnByCanvas() || ps->particleCount() == 0 || n.GetComponentInParent<Canvas>()) continue;
    item(ps->settings().sortingOrder, {0, 0, nullptr, nullptr, {}, ps});
  }
  for (auto& k : n.children()) CollectSprites(*k, m, view, out, group);
}

}  // namespace

void SceneDrawer::Build(DrawList& out) {
  out.Clear();
  static Scratch scratch;
  auto canvases = ScreenSpace::CanvasesInDrawOrder();
  Camera* cam = Camera::Main();
  std::vector<Sortable> items;
  Mat4 worldToScreen, view;
  // Without a camera no sprite, text or particle item is made, so the uses of cam->nearClip in the
  // drawing loop are not reached with a null camera.
  if (cam) {
    view = cam->ViewMatrix();
    worldToScreen = ScreenSpace::WorldToScreen(*cam);
    for (Scene* s : Engine::Get().scenes().openScenes())
      for (auto& r : s->rootNodes()) CollectSprites(*r, Mat4{}, view, items, Group{});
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
  // Lower orders draw first, and within one order the farther item does. Order 0 at distances 10
  // and 4 and order 1 at 50 draw as 10, 4, 50. Ties keep insertion order, which puts world items
  // before canvases.
  std::stable_sort(items.begin(), items.end(), [](const Sortable& a, const Sortable& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.distance > b.distance;
  });
  for (auto& it : items) {
    if (it.sprite)
      DrawSprite(out, *it.sprite, worldToScreen * it.m, cam->nearClip);
    else if (it.text)
      DrawTextMesh(out, *it.text, worldToScreen * it.m, cam->nearClip);
    else if (it.particles)
      DrawParticles(out, *it.particles, worldToScreen, cam->nearClip, scratch);
    else
      DrawCanvas(out, *it.canvas, scratch);
  }
  for (auto* c : canvases)
    if (c->renderMode() == RenderMode::ScreenSpaceOverlay) DrawCanvas(out, *c, scratch);
}

}  // namespace engine
