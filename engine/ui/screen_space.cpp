/*
 * Builds matrices that take a node's local points to screen pixels, and uses them to project,
 * unproject, clip and walk a canvas. A root canvas's matrix comes from a camera or from stretching
 * its rectangle over the screen, and nodes below it multiply their own transforms onto that.
 * VisitCanvas carries matrix and clip down the tree together, narrowing the clip at nodes with
 * enabled masks.
 */
#include "engine/ui/screen_space.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"

namespace engine {

// Rectangles that don't overlap give x1 < x0 or y1 < y0, which empty() reports; intersecting
// further can't make the result non-empty again.
PixelRect PixelRect::Intersect(const PixelRect& o) const {
  return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

ScreenClip ScreenClip::Intersect(const PixelRect& r) const {
  ScreenClip c;
  c.active = true;
  // An inactive clip holds a rectangle of zeros, so it must be replaced rather than intersected.
  c.rect = active ? rect.Intersect(r) : r;
  return c;
}

Mat4 ScreenSpace::WorldToScreen(const Camera& camera) {
  Vec2 screen = Screen::Size();
  float aspect = screen.y > 0 ? screen.x / screen.y : 1;
  // Normalised device coordinates (-1..1, y up) -> pixels (y down), applied to the
  // homogeneous clip coordinates so that w stays the view depth: px * w = sx * x + tx * w.
  float sx = screen.x / 2, sy = -screen.y / 2, tx = screen.x / 2, ty = screen.y / 2;
  Mat4 proj = camera.ProjectionMatrix(aspect);
  Mat4 clip = proj * camera.ViewMatrix();
  Mat4 out = clip;
  // On a screen 800 wide, x = 0.5w becomes 400 * 0.5w + 400w = 600w, which is pixel 600 after the
  // division by w.
  for (int col = 0; col < 4; ++col) {
    float x = clip.at(0, col), y = clip.at(1, col), w = clip.at(3, col);
    out.at(0, col) = sx * x + tx * w;
    out.at(1, col) = sy * y + ty * w;
  }
  return out;
}

Mat4 ScreenSpace::CanvasNodeToScreen(const Canvas& root) {
  const Node& n = root.node();
  if (root.renderMode() == RenderMode::WorldSpace) {
    // With neither its own camera nor a main one, a world-space canvas falls through to the
    // screen-filling mapping below.
    Camera* cam = root.worldCamera() ? root.worldCamera() : Camera::Main();
    if (cam) return WorldToScreen(*cam) * n.WorldMatrix();
  }
  // Screen space (overlay, or through a camera whose view it fills): the canvas rectangle
  // covers the screen, scaled by screen size / canvas size.
  Vec2 screen = Screen::Size();
  Rect r = n.rectTransformIfAny() ? n.rectTransformIfAny()->rect() : Rect{0, 0, screen.x, screen.y};
  float sx = r.width > 0 ? screen.x / r.width : 1;
  float sy = r.height > 0 ? screen.y / r.height : 1;
  Mat4 m;
  m.at(0, 0) = sx;
  m.at(0, 3) = -r.x * sx;
  m.at(1, 1) = -sy;
  // Flips y: for a rectangle from -300 to 300 on a screen 1200 high, sy is 2, so the top maps to
  // -600 + 600 = 0 and the bottom to 1200.
  m.at(1, 3) = (r.y + r.height) * sy;
  return m;
}

bool ScreenSpace::NodeToScreen(const Node& node, Mat4& out) {
  Canvas* root = nullptr;
  // The walk goes on to the top of the tree, so the outermost root canvas wins.
  for (const Node* n = &node; n; n = n->parent())
    if (auto* c = n->GetComponent<Canvas>(); c && c->isRootCanvas()) root = c;
  if (root) {
    root->FitToScreen();
    // Read right to left: node to world, world to canvas, canvas to pixels.
    out = CanvasNodeToScreen(*root) * root->node().WorldMatrix().Inverse() * node.WorldMatrix();
    return true;
  }
  Camera* cam = Camera::Main();
  if (!cam) return false;
  out = WorldToScreen(*cam) * node.WorldMatrix();
  return true;
}

bool ScreenSpace::Project(const Mat4& m, Vec2 p, Vec2& px, float nearClip) {
  float x = m.at(0, 0) * p.x + m.at(0, 1) * p.y + m.at(0, 3);
  float y = m.at(1, 0) * p.x + m.at(1, 1) * p.y + m.at(1, 3);
  float w = m.at(3, 0) * p.x + m.at(3, 1) * p.y + m.at(3, 3);
  // Affine matrices end here, without the near test or a division that would change nothing.
  if (w == 1) {
    px = {x, y};
    return true;
  }
  // Keeps w away from zero and rejects points behind the camera, which the division would mirror
  // onto the screen.
  if (w < nearClip) return false;
  px = {x / w, y / w};
  return true;
}

bool ScreenSpace::Unproject(const Mat4& m, Vec2 px, Vec2& local) {
  // The plane z = 0 maps to the screen by a 3x3 homography (columns x, y, translation of
  // the rows x, y, w); invert it.
  float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 3);
  float d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 3);
  float g = m.at(3, 0), h = m.at(3, 1), i = m.at(3, 3);
  float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  float det = a * A + b * B + c * C;
  // A plane seen edge-on collapses to a line and has no inverse.
  if (std::fabs(det) < 1e-12f) return false;
  float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
  float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
  float x = (A * px.x + D * px.y + G) / det;
  float y = (B * px.x + E * px.y + H) / det;
  float w = (C * px.x + F * px.y + I) / det;
  if (w == 0) return false;
  local = {x / w, y / w};
  return true;
}

PixelRect ScreenSpace::RectOnScreen(const Mat4& m, const Rect& r) {
  Vec2 corners[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
  // Starts inside out, so if no corner projects the result is empty.
  PixelRect out{1e30f, 1e30f, -1e30f, -1e30f};
  for (Vec2 c : corners) {
    Vec2 p;
    if (!Project(m, c, p)) continue;
    out.x0 = std::min(out.x0, p.x);
    out.y0 = std::min(out.y0, p.y);
    out.x1 = std::max(out.x1, p.x);
    out.y1 = std::max(out.y1, p.y);
  }
  return out;
}

bool ScreenSpace::MaskRect(const Node& node, const Mat4& m, PixelRect& out) {
  auto* rt = node.rectTransformIfAny();
  if (!rt) return false;
  bool any = false;
  PixelRect clip{-1e30f, -1e30f, 1e30f, 1e30f};
  for (auto* mask : node.GetComponents<RectMask2D>()) {
    if (!mask->enabled()) continue;
    Rect r = rt->rect();
    Rect inset{r.x + mask->left, r.y + mask->bottom, r.width - mask->left - mask->right,
               r.height - mask->bottom - mask->top};
    // Padding of 60 + 60 on a width of 100 gives -20. Left negative, RectOnScreen would sort the
    // swapped corners into a box with area; zero keeps it empty.
    if (inset.width < 0) inset.width = 0;
    if (inset.height < 0) inset.height = 0;
    clip = clip.Intersect(RectOnScreen(m, inset));
    any = true;
  }
  for (auto* mask : node.GetComponents<Mask>()) {
    if (!mask->enabled()) continue;
    clip = clip.Intersect(RectOnScreen(m, rt->rect()));
    any = true;
  }
  if (any) out = clip;
  return any;
}

std::vector<Canvas*> ScreenSpace::CanvasesInDrawOrder() {
  auto all = Canvas::RootCanvasesInDrawOrder();
  for (auto* c : all) c->FitToScreen();
  std::stable_sort(all.begin(), all.end(), [](Canvas* a, Canvas* b) {
    bool ao = a->renderMode() == RenderMode::ScreenSpaceOverlay;
    bool bo = b->renderMode() == RenderMode::ScreenSpaceOverlay;
    // Canvases that aren't overlays sort first; ties in sorting order keep the order the list came
    // in.
    if (ao != bo) return !ao;
    return a->sortingOrder() < b->sortingOrder();
  });
  return all;
}

static void Visit(Node& node, const Mat4& parent, const ScreenClip& clip, const ScreenSpace::Visitor& visit,
                  bool isRoot) {
  // An inactive or culled node takes its whole subtree out of the walk.
  if (!node.activeSelf() || node.culled()) return;
  // The root's matrix already includes its placement on the screen, so its local matrix must not
  // be applied again.
  Mat4 m = isRoot ? parent : parent * node.LocalMatrix();
  if (!visit(node, m, clip)) return;
  if (node.children().empty()) return;
  ScreenClip inner = clip;
  PixelRect r;
  // A node's own masks narrow the clip for its children only; the node itself was visited with the
  // clip from above.
  if (ScreenSpace::MaskRect(node, m, r)) inner = clip.Intersect(r);
  // Hold the children: a visitor may not change the tree, but keep it safe to read.
  for (auto& k : node.children()) Visit(*k, m, inner, visit, false);
}

void ScreenSpace::VisitCanvas(const Canvas& root, const Visitor& visit) {
  Visit(root.node(), CanvasNodeToScreen(root), ScreenClip{}, visit, true);
}

}  // namespace engine
