#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

Uint8 Channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

DrawVertex Lerp(const DrawVertex& a, const DrawVertex& b, float t) {
  auto mix = [t](float x, float y) { return x + (y - x) * t; };
  return {{mix(a.position.x, b.position.x), mix(a.position.y, b.position.y)},
          {mix(a.uv.x, b.uv.x), mix(a.uv.y, b.uv.y)},
          {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b),
           mix(a.color.a, b.color.a)}};
}

// One edge of the clip rectangle: keeps points with sign * (coordinate - limit) >= 0.
struct Edge {
  bool vertical;  // compares x (else y)
  float limit;
  float sign;
  float Distance(const DrawVertex& v) const { return sign * ((vertical ? v.position.x : v.position.y) - limit); }
};

// Sutherland-Hodgman against one edge; `in` and `out` hold up to 9 points.
int ClipPolygon(const DrawVertex* in, int n, DrawVertex* out, const Edge& e) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const DrawVertex& a = in[i];
    const DrawVertex& b = in[(i + 1) % n];
    float da = e.Distance(a), db = e.Distance(b);
    if (da >= 0) out[m++] = a;
    if ((da >= 0) != (db >= 0)) out[m++] = Lerp(a, b, da / (da - db));
  }
  return m;
}

PixelRect Grow(PixelRect r, Vec2 p) {
  return {std::min(r.x0, p.x), std::min(r.y0, p.y), std::max(r.x1, p.x), std::max(r.y1, p.y)};
}

constexpr PixelRect kNoBox{1e30f, 1e30f, -1e30f, -1e30f};

PixelRect Union(PixelRect a, PixelRect b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

enum class Shows { Everywhere, Within, Nowhere };

// A picture drawn on one quad fills its whole rectangle, clear margins included (a piece of
// the target covers a third of its square): every such pixel costs a blend that leaves it as
// it was. This finds the screen box outside which the quad changes no pixel: the box of the
// quad shrunk to the picture's visible texels and one more on each side, the farthest
// bilinear filtering reaches. Beside an edge the picture touches, sampling clamps to that
// edge, so the quad keeps its side there. The texture-to-screen map is one affine map only
// when the quad is a parallelogram with its texture axis-aligned and one colour: anything
// else shows everywhere it is drawn.
Shows VisibleBox(const Texture& texture, const DrawVertex* v, int vertexCount, const int32_t* idx, int indexCount,
                 PixelRect& box) {
  if (vertexCount != 4 || indexCount != 6) return Shows::Everywhere;
  bool used[4] = {};
  for (int i = 0; i < 6; ++i) {
    if (idx[i] < 0 || idx[i] > 3) return Shows::Everywhere;
    used[idx[i]] = true;
  }
  if (!used[0] || !used[1] || !used[2] || !used[3]) return Shows::Everywhere;
  float u0 = v[0].uv.x, u1 = u0, v0 = v[0].uv.y, v1 = v0;
  for (int i = 1; i < 4; ++i) {
    u0 = std::min(u0, v[i].uv.x), u1 = std::max(u1, v[i].uv.x);
    v0 = std::min(v0, v[i].uv.y), v1 = std::max(v1, v[i].uv.y);
    const Color &a = v[0].color, &b = v[i].color;
    if (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a) return Shows::Everywhere;
  }
  if (!(u1 > u0) || !(v1 > v0)) return Shows::Everywhere;
  const DrawVertex* corner[2][2] = {};  // [right][bottom]
  for (int i = 0; i < 4; ++i) {
    bool right = v[i].uv.x == u1, bottom = v[i].uv.y == v1;
    if ((!right && v[i].uv.x != u0) || (!bottom && v[i].uv.y != v0) || corner[right][bottom]) return Shows::Everywhere;
    corner[right][bottom] = &v[i];
  }
  const Vec2 p00 = corner[0][0]->position, p10 = corner[1][0]->position, p01 = corner[0][1]->position,
             p11 = corner[1][1]->position;
  const double slack = 1e-3 * (1 + std::abs(p11.x - p00.x) + std::abs(p11.y - p00.y));
  if (std::abs(static_cast<double>(p00.x) + p11.x - p10.x - p01.x) > slack ||
      std::abs(static_cast<double>(p00.y) + p11.y - p10.y - p01.y) > slack)
    return Shows::Everywhere;

  const Texture::Bounds b = texture.visibleBounds();
  if (b.empty()) return Shows::Nowhere;
  const double w = texture.width(), h = texture.height(), inf = 1e30;
  const double lowU = b.x0 > 0 ? (b.x0 - 1) / w : -inf, highU = b.x1 < texture.width() ? (b.x1 + 1) / w : inf;
  const double lowV = b.y0 > 0 ? (b.y0 - 1) / h : -inf, highV = b.y1 < texture.height() ? (b.y1 + 1) / h : inf;
  const double su0 = std::max<double>(u0, lowU), su1 = std::min<double>(u1, highU);
  const double sv0 = std::max<double>(v0, lowV), sv1 = std::min<double>(v1, highV);
  if (su0 >= su1 || sv0 >= sv1) return Shows::Nowhere;
  if (su0 == u0 && su1 == u1 && sv0 == v0 && sv1 == v1) return Shows::Everywhere;
  auto at = [&](double u, double vv) {
    double s = (u - u0) / (u1 - u0), t = (vv - v0) / (v1 - v0);
    return Vec2{static_cast<float>(p00.x + s * (static_cast<double>(p10.x) - p00.x) + t * (static_cast<double>(p01.x) - p00.x)),
                static_cast<float>(p00.y + s * (static_cast<double>(p10.y) - p00.y) + t * (static_cast<double>(p01.y) - p00.y))};
  };
  box = Grow(Grow(Grow(Grow(kNoBox, at(su0, sv0)), at(su1, sv0)), at(su1, sv1)), at(su0, sv1));
  return Shows::Within;
}

}  // namespace

void DrawList::Clear() {
  mRuns.clear();
  mVertices.clear();
  mIndices.clear();
  mCovered = false;
}

DrawList::Run& DrawList::RunFor(const TexturePtr& texture, bool opaque) {
  if (mRuns.empty() || mRuns.back().texture.get() != texture.get() || mRuns.back().opaque != opaque) {
    Run r;
    r.texture = texture;
    r.opaque = opaque;
    r.firstVertex = static_cast<int>(mVertices.size());
    r.firstIndex = static_cast<int>(mIndices.size());
    mRuns.push_back(std::move(r));
  }
  return mRuns.back();
}

void DrawList::Emit(Run& run, const DrawVertex& v) {
  SDL_Vertex s;
  s.position = {v.position.x, v.position.y};
  s.tex_coord = {v.uv.x, v.uv.y};
  s.color = {Channel(v.color.r), Channel(v.color.g), Channel(v.color.b), Channel(v.color.a)};
  mVertices.push_back(s);
  ++run.vertexCount;
}

void DrawList::ClipAndEmit(Run& run, const DrawVertex& a, const DrawVertex& b, const DrawVertex& c,
                           const PixelRect& r) {
  const Edge edges[4] = {{true, r.x0, 1}, {true, r.x1, -1}, {false, r.y0, 1}, {false, r.y1, -1}};
  DrawVertex poly[2][9] = {{a, b, c}, {}};
  int n = 3, cur = 0;
  for (const Edge& e : edges) {
    n = ClipPolygon(poly[cur], n, poly[1 - cur], e);
    cur = 1 - cur;
    if (n < 3) return;
  }
  int base = run.vertexCount;
  for (int k = 0; k < n; ++k) Emit(run, poly[cur][k]);
  for (int k = 1; k + 1 < n; ++k) {
    mIndices.insert(mIndices.end(), {base, base + k, base + k + 1});
    run.indexCount += 3;
  }
}

bool DrawList::CoversTarget(const DrawVertex* v, int vertexCount, const int32_t* idx, int indexCount) const {
  // A quad in two triangles sharing a diagonal, whose corners are all outside the target and
  // which holds the target's corners (drawn in a quarter pixel: pixel centres lie half a
  // pixel in, so projection noise cannot matter).
  if (vertexCount != 4 || indexCount != 6 || mTarget.x <= 0 || mTarget.y <= 0) return false;
  for (int i = 0; i < 6; ++i)
    if (idx[i] < 0 || idx[i] > 3) return false;
  int shared = 0;
  for (int i = 0; i < 3; ++i)
    for (int k = 3; k < 6; ++k) shared += idx[i] == idx[k];
  if (shared != 2) return false;
  const float in = 0.25f;
  const PixelRect inner{in, in, mTarget.x - in, mTarget.y - in};
  for (int i = 0; i < 4; ++i) {
    Vec2 p = v[i].position;
    if (p.x > inner.x0 && p.x < inner.x1 && p.y > inner.y0 && p.y < inner.y1) return false;
  }
  auto cross = [](Vec2 a, Vec2 b, Vec2 p) {
    return (static_cast<double>(b.x) - a.x) * (static_cast<double>(p.y) - a.y) -
           (static_cast<double>(b.y) - a.y) * (static_cast<double>(p.x) - a.x);
  };
  auto inTriangle = [&](const int32_t* t, Vec2 p) {
    Vec2 a = v[t[0]].position, b = v[t[1]].position, c = v[t[2]].position;
    double d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
    return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
  };
  // The two triangles lie on opposite sides of their shared edge: a proper quad, no fold.
  int other0 = -1, other1 = -1;
  for (int i = 0; i < 3; ++i) {
    bool inSecond = idx[i] == idx[3] || idx[i] == idx[4] || idx[i] == idx[5];
    if (!inSecond) other0 = idx[i];
  }
  for (int k = 3; k < 6; ++k) {
    bool inFirst = idx[k] == idx[0] || idx[k] == idx[1] || idx[k] == idx[2];
    if (!inFirst) other1 = idx[k];
  }
  int e0 = -1, e1 = -1;
  for (int i = 0; i < 3; ++i)
    if (idx[i] != other0) (e0 < 0 ? e0 : e1) = idx[i];
  double s0 = cross(v[e0].position, v[e1].position, v[other0].position);
  double s1 = cross(v[e0].position, v[e1].position, v[other1].position);
  if (!(s0 * s1 < 0)) return false;
  const Vec2 corners[4] = {{inner.x0, inner.y0}, {inner.x1, inner.y0}, {inner.x0, inner.y1}, {inner.x1, inner.y1}};
  for (Vec2 c : corners)
    if (!inTriangle(idx, c) && !inTriangle(idx + 3, c)) return false;
  return true;
}

void DrawList::AddTriangles(const TexturePtr& texture, const DrawVertex* v, int vertexCount, const int32_t* idx,
                            int indexCount, const ScreenClip& clip) {
  if (vertexCount <= 0 || indexCount < 3 || clip.hidesEverything()) return;
  if (mSoftware) {  // its own filler would place the texels differently under a scissor
    AddMesh(texture, v, vertexCount, idx, indexCount, clip);
    return;
  }
  // Where the picture cannot change a pixel, the renderer's scissor leaves it out; the
  // triangles stay as they are, so the pixels inside come out exactly as before.
  PixelRect changes = kNoBox;
  bool narrowed = false;
  if (texture && !texture->opaque()) {
    switch (VisibleBox(*texture, v, vertexCount, idx, indexCount, changes)) {
      case Shows::Nowhere:
        return;
      case Shows::Within:
        narrowed = true;
        break;
      case Shows::Everywhere:
        break;
    }
  }
  if (!narrowed)
    for (int i = 0; i < vertexCount; ++i) changes = Grow(changes, v[i].position);
  AddMesh(texture, v, vertexCount, idx, indexCount, clip);
  Run& run = mRuns.back();  // the one the mesh went into
  run.changes = Union(run.changes, changes);
  run.narrowed = run.narrowed || narrowed;
}

void DrawList::AddMesh(const TexturePtr& texture, const DrawVertex* v, int vertexCount, const int32_t* idx,
                       int indexCount, const ScreenClip& clip) {
  auto valid = [&](int i) { return idx[i] >= 0 && idx[i] < vertexCount; };
  // A triangle whose corners all have zero alpha leaves every pixel as it was.
  auto clear = [&](int i) {
    return Channel(v[idx[i]].color.a) == 0 && Channel(v[idx[i + 1]].color.a) == 0 && Channel(v[idx[i + 2]].color.a) == 0;
  };
  PixelRect box{1e30f, 1e30f, -1e30f, -1e30f};
  bool opaque = !texture || texture->opaque();
  for (int i = 0; i < vertexCount; ++i) {
    box = Grow(box, v[i].position);
    opaque = opaque && Channel(v[i].color.a) == 255;
  }
  bool inside = !clip.active || (clip.rect.Contains({box.x0, box.y0}) && clip.rect.Contains({box.x1, box.y1}));
  bool small = !mSoftware || (box.x1 - box.x0 <= kMaxPieceSpan && box.y1 - box.y0 <= kMaxPieceSpan);
  const bool covers = !mSoftware && !clip.active && CoversTarget(v, vertexCount, idx, indexCount);
  if (covers && opaque) {
    // Everything so far is hidden under this one.
    Clear();
    mCovered = true;
  }
  Run& run = RunFor(texture, opaque);
  if (covers && run.vertexCount == 0) run.layer = true;
  if (inside && small) {
    // Nothing to cut: the mesh goes in as it is.
    int base = run.vertexCount;
    for (int i = 0; i < vertexCount; ++i) Emit(run, v[i]);
    for (int i = 0; i + 2 < indexCount; i += 3) {
      if (!valid(i) || !valid(i + 1) || !valid(i + 2)) continue;  // a broken mesh loses the triangle
      if (clear(i)) continue;
      mIndices.insert(mIndices.end(), {base + idx[i], base + idx[i + 1], base + idx[i + 2]});
      run.indexCount += 3;
    }
    return;
  }
  const PixelRect bounds = clip.active ? clip.rect : PixelRect{-1e30f, -1e30f, 1e30f, 1e30f};
  for (int i = 0; i + 2 < indexCount; i += 3) {
    if (!valid(i) || !valid(i + 1) || !valid(i + 2) || clear(i)) continue;
    const DrawVertex &a = v[idx[i]], &b = v[idx[i + 1]], &c = v[idx[i + 2]];
    PixelRect tb = Grow(Grow(Grow(PixelRect{1e30f, 1e30f, -1e30f, -1e30f}, a.position), b.position), c.position);
    PixelRect area = bounds.Intersect(tb);
    if (area.x1 < area.x0 || area.y1 < area.y0) continue;
    if (!mSoftware || (area.x1 - area.x0 <= kMaxPieceSpan && area.y1 - area.y0 <= kMaxPieceSpan)) {
      ClipAndEmit(run, a, b, c, bounds);
      continue;
    }
    // Large triangles go in pieces on a fixed grid, so neighbouring pieces share exact edges.
    for (float y = std::floor(area.y0 / kMaxPieceSpan) * kMaxPieceSpan; y < area.y1; y += kMaxPieceSpan)
      for (float x = std::floor(area.x0 / kMaxPieceSpan) * kMaxPieceSpan; x < area.x1; x += kMaxPieceSpan)
        ClipAndEmit(run, a, b, c, area.Intersect({x, y, x + kMaxPieceSpan, y + kMaxPieceSpan}));
  }
}

}  // namespace engine
