#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/scroll_rect.h"

namespace engine {
namespace {

// What a node would like to be on an axis: a group's block, a text's preferred size, an
// image's sprite size; nothing else asks for room.
float PreferredOf(const Node& n, int axis) {
  if (auto* src = n.GetComponent<LayoutGroup>(); src && src->enabled()) return src->PreferredSize(axis);
  if (auto* t = n.GetComponent<Text>(); t && t->enabled()) return axis == 0 ? t->preferredWidth() : t->preferredHeight();
  if (auto* img = n.GetComponent<Image>(); img && img->enabled() && img->sprite()) {
    Vec2 s = img->NativeSize();
    return axis == 0 ? s.x : s.y;
  }
  return 0;
}

float MinOf(const Node& n, int axis) {
  if (auto* src = n.GetComponent<LayoutGroup>(); src && src->enabled()) return src->MinSize(axis);
  return 0;
}

std::vector<Node*> LayoutChildren(const Node& n) {
  std::vector<Node*> out;
  for (auto& c : n.children())
    if (c->activeSelf() && !c->destroyed()) out.push_back(c.get());
  return out;
}

float Component2(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }
float Scale2(const Node& n, int axis) { return axis == 0 ? n.localScale().x : n.localScale().y; }

// Drives a child to the group's upper-left corner and puts its near edge at `pos` from the
// group's start edge (left for x, top for y), with the given size if `size` >= 0.
void SetChildAlongAxis(Node& child, int axis, float pos, float size, float scale) {
  auto& rt = child.rectTransform();
  if (rt.anchorMin() != Vec2{0, 1}) rt.SetAnchorMin({0, 1});
  if (rt.anchorMax() != Vec2{0, 1}) rt.SetAnchorMax({0, 1});
  Vec2 sd = rt.sizeDelta();
  if (size >= 0) {
    if (axis == 0) sd.x = size;
    else sd.y = size;
    rt.SetSizeDelta(sd);
  }
  float len = Component2(rt.sizeDelta(), axis) * scale;
  Vec2 ap = rt.anchoredPosition();
  if (axis == 0) ap.x = pos + len * rt.pivot().x;
  else ap.y = -pos - len * (1 - rt.pivot().y);
  rt.SetAnchoredPosition(ap);
}

// 0, 0.5, 1 for the alignment on an axis (x: left/centre/right, y: upper/middle/lower).
float AlignFraction(TextAnchor a, int axis) {
  int i = static_cast<int>(a);
  return axis == 0 ? (i % 3) * 0.5f : (i / 3) * 0.5f;
}

}  // namespace

// ---- linear groups ----

float LinearLayoutGroup::PreferredSize(int axis) const {
  const bool main = (axis == 1) == mVertical;
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
  float total = 0;
  int count = 0;
  for (Node* c : LayoutChildren(node())) {
    float len = control ? PreferredOf(*c, axis) : Component2(c->rectTransform().sizeDelta(), axis);
    if (useScale) len *= Scale2(*c, axis);
    if (main) total += len;
    else total = std::max(total, len);
    ++count;
  }
  if (main && count > 1) total += spacing * (count - 1);
  return total + (axis == 0 ? padding.left + padding.right : padding.top + padding.bottom);
}

void LinearLayoutGroup::Apply() {
  auto kids = LayoutChildren(node());
  if (reverseArrangement) std::reverse(kids.begin(), kids.end());
  Rect r = node().rectTransform().rect();
  for (int axis = 0; axis < 2; ++axis) {
    const bool main = (axis == 1) == mVertical;
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const float startPad = axis == 0 ? padding.left : padding.top;
    const float inner = (axis == 0 ? r.width - padding.left - padding.right : r.height - padding.top - padding.bottom);
    const float f = AlignFraction(childAlignment, axis);

    // Lengths each child takes on this axis (controlled children get their preferred size,
    // and with forced expansion a share of the room left).
    std::vector<float> lens;
    for (Node* c : kids) {
      float len = control ? PreferredOf(*c, axis) : Component2(c->rectTransform().sizeDelta(), axis);
      lens.push_back(len);
    }
    if (main) {
      float total = 0;
      for (size_t i = 0; i < kids.size(); ++i) total += lens[i] * (useScale ? Scale2(*kids[i], axis) : 1);
      if (!kids.empty()) total += spacing * (kids.size() - 1);
      float pos = startPad;
      if (control && expand && total < inner && !kids.empty()) {
        float extra = (inner - total) / kids.size();
        for (size_t i = 0; i < kids.size(); ++i) lens[i] += extra / (useScale ? std::max(Scale2(*kids[i], axis), 1e-6f) : 1);
      } else {
        pos += (inner - total) * f;
      }
      for (size_t i = 0; i < kids.size(); ++i) {
        float s = useScale ? Scale2(*kids[i], axis) : 1;
        SetChildAlongAxis(*kids[i], axis, pos, control ? lens[i] : -1, s);
        pos += lens[i] * s + spacing;
      }
    } else {
      for (size_t i = 0; i < kids.size(); ++i) {
        float s = useScale ? Scale2(*kids[i], axis) : 1;
        float len = lens[i];
        if (control && expand) len = inner / std::max(s, 1e-6f);
        float pos = startPad + (inner - len * s) * f;
        SetChildAlongAxis(*kids[i], axis, pos, control ? len : -1, s);
      }
    }
  }
}

// ---- grid ----

namespace {
struct GridShape {
  int cols = 1, rows = 1;
};

GridShape ShapeFor(const GridLayoutGroup& g, int count, float innerWidth, float innerHeight) {
  GridShape s;
  if (count <= 0) return {0, 0};
  switch (g.constraint) {
    case GridLayoutGroup::Constraint::FixedColumnCount:
      s.cols = std::max(1, g.constraintCount);
      s.rows = (count + s.cols - 1) / s.cols;
      break;
    case GridLayoutGroup::Constraint::FixedRowCount:
      s.rows = std::max(1, g.constraintCount);
      s.cols = (count + s.rows - 1) / s.rows;
      break;
    case GridLayoutGroup::Constraint::Flexible:
      if (g.startAxis == GridLayoutGroup::Axis::Horizontal) {
        float step = g.cellSize.x + g.spacing.x;
        s.cols = step > 0 ? std::max(1, static_cast<int>(std::floor((innerWidth + g.spacing.x + 0.001f) / step))) : 1;
        s.cols = std::min(s.cols, count);
        s.rows = (count + s.cols - 1) / s.cols;
      } else {
        float step = g.cellSize.y + g.spacing.y;
        s.rows = step > 0 ? std::max(1, static_cast<int>(std::floor((innerHeight + g.spacing.y + 0.001f) / step))) : 1;
        s.rows = std::min(s.rows, count);
        s.cols = (count + s.rows - 1) / s.rows;
      }
      break;
  }
  return s;
}
}  // namespace

float GridLayoutGroup::PreferredSize(int axis) const {
  int count = static_cast<int>(LayoutChildren(node()).size());
  GridShape s;
  if (constraint == Constraint::Flexible) {
    // Without a constraint the grid would like to be square.
    int side = count > 0 ? static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count)))) : 0;
    s = {side, side > 0 ? (count + side - 1) / side : 0};
    if (startAxis == Axis::Vertical) std::swap(s.cols, s.rows);
  } else {
    s = ShapeFor(*this, count, 0, 0);
  }
  if (axis == 0) {
    int n = s.cols;
    return padding.left + padding.right + (n > 0 ? n * cellSize.x + (n - 1) * spacing.x : 0);
  }
  int n = s.rows;
  return padding.top + padding.bottom + (n > 0 ? n * cellSize.y + (n - 1) * spacing.y : 0);
}

void GridLayoutGroup::Apply() {
  auto kids = LayoutChildren(node());
  Rect r = node().rectTransform().rect();
  float innerW = r.width - padding.left - padding.right;
  float innerH = r.height - padding.top - padding.bottom;
  GridShape s = ShapeFor(*this, static_cast<int>(kids.size()), innerW, innerH);
  if (kids.empty()) return;
  float blockW = s.cols * cellSize.x + (s.cols - 1) * spacing.x;
  float blockH = s.rows * cellSize.y + (s.rows - 1) * spacing.y;
  float startX = padding.left + (innerW - blockW) * AlignFraction(childAlignment, 0);
  float startY = padding.top + (innerH - blockH) * AlignFraction(childAlignment, 1);
  const bool right = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
  const bool lower = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
  for (size_t i = 0; i < kids.size(); ++i) {
    int col, row;
    if (startAxis == Axis::Horizontal) {
      col = static_cast<int>(i) % s.cols;
      row = static_cast<int>(i) / s.cols;
    } else {
      row = static_cast<int>(i) % s.rows;
      col = static_cast<int>(i) / s.rows;
    }
    if (right) col = s.cols - 1 - col;
    if (lower) row = s.rows - 1 - row;
    SetChildAlongAxis(*kids[i], 0, startX + col * (cellSize.x + spacing.x), cellSize.x, 1);
    SetChildAlongAxis(*kids[i], 1, startY + row * (cellSize.y + spacing.y), cellSize.y, 1);
  }
}

// ---- size fitter ----

void ContentSizeFitter::Apply() {
  // Width first: a text's preferred height depends on the width it wraps at.
  for (int axis = 0; axis < 2; ++axis) {
    FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (mode == FitMode::Unconstrained) continue;
    float size = mode == FitMode::MinSize ? MinOf(node(), axis) : PreferredOf(node(), axis);
    auto& rt = node().rectTransform();
    if (std::abs(rt.rect().size().x * (axis == 0) + rt.rect().size().y * (axis == 1) - size) > 1e-4f)
      rt.SetSizeWithCurrentAnchors(axis, size);
  }
}

// ---- the pass ----

namespace {
struct LayoutPassState {
  int handler = 0;
};

void LayoutNode(Node& n);

// A scroll view whose viewport clips culls the content's rows that lie wholly outside the
// viewport, with a margin of the row's own size for anything drawn past its edges. A row
// coming into view is laid out at once, and the pass goes another round.
void CullRows(ScrollRect& scroll) {
  Node* content = scroll.content();
  Node* viewport = scroll.viewport();
  bool clips = false;
  if (viewport && viewport->activeInHierarchy())
    for (auto& c : viewport->components())
      if (c->enabled() && !c->destroyed() && (dynamic_cast<Mask*>(c.get()) || dynamic_cast<RectMask2D*>(c.get())))
        clips = true;
  if (!content) return;
  if (!clips || !scroll.isActiveAndEnabled()) {
    ScrollRect::UncullRows(*content);
    return;
  }
  Rect view = viewport->rectTransform().rect();
  Mat4 toView = viewport->WorldMatrix().Inverse() * content->WorldMatrix();
  for (size_t i = 0; i < content->children().size(); ++i) {
    Node& row = *content->children()[i];
    bool out = false;
    if (auto* rt = row.rectTransformIfAny()) {
      Rect r = rt->rect();
      Mat4 local = row.LocalMatrix();
      Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
      for (Vec2 p : {Vec2{r.x, r.y}, Vec2{r.x + r.width, r.y}, Vec2{r.x, r.y + r.height},
                     Vec2{r.x + r.width, r.y + r.height}}) {
        Vec3 q = toView.TransformPoint(local.TransformPoint({p.x, p.y, 0}));
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
      }
      Vec2 margin = hi - lo;
      out = hi.x + margin.x < view.x || lo.x - margin.x > view.x + view.width ||
            hi.y + margin.y < view.y || lo.y - margin.y > view.y + view.height;
    }
    if (out == row.culled()) continue;
    row.SetCulled(out);
    if (!out) {
      LayoutNode(row);
      Node::NoteLayoutChange();
    }
  }
}

// Children first, so a group sees its children's fitted sizes; then the node's own fitter
// (its size follows its content), then its group (the children follow its size).
void LayoutNode(Node& n) {
  if (n.layoutComponentsInSubtree() == 0 || !n.activeSelf() || n.destroyed() || n.culled()) return;
  // Laying out moves nodes but never adds, removes or reorders them.
  for (size_t i = 0; i < n.children().size(); ++i) LayoutNode(*n.children()[i]);
  for (auto* f : n.GetComponents<ContentSizeFitter>())
    if (f->enabled()) f->Apply();
  for (auto* g : n.GetComponents<LayoutGroup>())
    if (g->enabled()) g->Apply();
  for (auto* s : n.GetComponents<ScrollRect>()) CullRows(*s);
}
}  // namespace

void LayoutSystem::RunPass() {
  for (Canvas* c : Canvas::RootCanvasesInDrawOrder()) c->FitToScreen();
  std::vector<NodePtr> roots;
  for (Scene* s : Engine::Get().scenes().openScenes())
    for (auto& r : s->rootNodes()) roots.push_back(r);
  // Sizes can flow both ways (a stretched text inside a fitted parent), so repeat until the
  // tree settles; two or three rounds are the usual case.
  for (int round = 0; round < 4; ++round) {
    uint64_t before = Node::transformChangeCount();
    for (auto& r : roots) LayoutNode(*r);
    if (Node::transformChangeCount() == before) break;
  }
}

void LayoutSystem::Install() {
  auto& state = Engine::Get().Service<LayoutPassState>();
  if (state.handler) return;
  state.handler = FrameLoop::Current().AddHandler(FrameLoop::Phase::Layout, [] { RunPass(); });
}

}  // namespace engine
