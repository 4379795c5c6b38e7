#include "engine/render/draw_list.h"

#include <algorithm>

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

}  // namespace

void DrawList::Clear() {
  mRuns.clear();
  mVertices.clear();
  mIndices.clear();
}

DrawList::Run& DrawList::RunFor(const TexturePtr& texture) {
  if (mRuns.empty() || mRuns.back().texture.get() != texture.get()) {
    Run r;
    r.texture = texture;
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

void DrawList::AddTriangles(const TexturePtr& texture, const DrawVertex* v, int vertexCount, const int32_t* idx,
                            int indexCount, const ScreenClip& clip) {
  if (vertexCount <= 0 || indexCount < 3 || clip.hidesEverything()) return;
  bool inside = !clip.active;
  if (!inside) {
    inside = true;
    for (int i = 0; i < vertexCount && inside; ++i) inside = clip.rect.Contains(v[i].position);
  }
  Run& run = RunFor(texture);
  if (inside) {
    // Nothing to cut: the mesh goes in as it is.
    int base = run.vertexCount;
    for (int i = 0; i < vertexCount; ++i) Emit(run, v[i]);
    for (int i = 0; i + 2 < indexCount; i += 3) {
      if (idx[i] < 0 || idx[i + 1] < 0 || idx[i + 2] < 0 || idx[i] >= vertexCount || idx[i + 1] >= vertexCount ||
          idx[i + 2] >= vertexCount)
        continue;  // a broken mesh loses the triangle, not the frame
      mIndices.insert(mIndices.end(), {base + idx[i], base + idx[i + 1], base + idx[i + 2]});
      run.indexCount += 3;
    }
    return;
  }
  const Edge edges[4] = {{true, clip.rect.x0, 1}, {true, clip.rect.x1, -1},
                         {false, clip.rect.y0, 1}, {false, clip.rect.y1, -1}};
  for (int i = 0; i + 2 < indexCount; i += 3) {
    int a = idx[i], b = idx[i + 1], c = idx[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
    DrawVertex poly[2][9] = {{v[a], v[b], v[c]}, {}};
    int n = 3, cur = 0;
    for (const Edge& e : edges) {
      n = ClipPolygon(poly[cur], n, poly[1 - cur], e);
      cur = 1 - cur;
      if (n < 3) break;
    }
    if (n < 3) continue;
    int base = run.vertexCount;
    for (int k = 0; k < n; ++k) Emit(run, poly[cur][k]);
    for (int k = 1; k + 1 < n; ++k) {
      mIndices.insert(mIndices.end(), {base, base + k, base + k + 1});
      run.indexCount += 3;
    }
  }
}

}  // namespace engine
