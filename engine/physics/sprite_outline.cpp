#include "engine/physics/sprite_outline.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "engine/core/engine.h"

#include "engine/physics/polygon_pieces.h"

namespace engine {
namespace {

float DistanceToLine(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 d = b - a;
  float len = d.Length();
  if (len <= 0) return (p - a).Length();
  return std::fabs(d.x * (p.y - a.y) - d.y * (p.x - a.x)) / len;
}

// Outlines already traced: every knife of a kind has the same one, and tracing it means
// decoding the picture again.
struct OutlineCache {
  using Key = std::tuple<uint64_t, uint64_t, float, float, float, float, float, float, float, float>;
  struct Entry {
    std::weak_ptr<Texture> texture;
    std::vector<Vec2> outline;
  };
  std::map<Key, Entry> byKey;
  void Forget() {  // outlines of pictures that are gone
    for (auto it = byKey.begin(); it != byKey.end();) it = it->second.texture.expired() ? byKey.erase(it) : std::next(it);
  }
};

}  // namespace

std::vector<Vec2> SpriteOutline::FromPixels(const uint8_t* rgba, int width, int height,
                                            Vec2 pivot, float ppu, float alphaThreshold) {
  if (!rgba || width <= 0 || height <= 0 || !(ppu > 0)) return {};
  float limit = alphaThreshold * 255.0f;
  // Only the leftmost and rightmost opaque pixel of each row can be on the hull.
  std::vector<Vec2> corners;  // in pixels, y up, origin bottom-left
  for (int row = 0; row < height; ++row) {
    const uint8_t* line = rgba + static_cast<size_t>(row) * width * 4;
    int first = -1, last = -1;
    for (int x = 0; x < width; ++x)
      if (line[x * 4 + 3] > limit) {
        if (first < 0) first = x;
        last = x;
      }
    if (first < 0) continue;
    float top = static_cast<float>(height - row), bottom = top - 1;
    corners.push_back({float(first), bottom});
    corners.push_back({float(first), top});
    corners.push_back({float(last + 1), bottom});
    corners.push_back({float(last + 1), top});
  }
  std::vector<Vec2> hull = PolygonPieces::ConvexHull(corners);
  if (hull.size() < 3) return {};
  // Cut corners that stand less than a quarter pixel out of their neighbours' line: a hull
  // of a round picture otherwise has a corner every pixel or two.
  bool changed = true;
  while (changed && hull.size() > 3) {
    changed = false;
    size_t best = 0;
    float bestDist = 0.25f;
    for (size_t i = 0, n = hull.size(); i < n; ++i) {
      float d = DistanceToLine(hull[i], hull[(i + n - 1) % n], hull[(i + 1) % n]);
      if (d < bestDist) {
        bestDist = d;
        best = i;
        changed = true;
      }
    }
    if (changed) hull.erase(hull.begin() + static_cast<long>(best));
  }
  Vec2 origin{pivot.x * width, pivot.y * height};
  for (Vec2& p : hull) p = (p - origin) / ppu;
  return hull;
}

std::vector<Vec2> SpriteOutline::FromSprite(const Sprite& sprite, float alphaThreshold) {
  const TexturePtr& tex = sprite.texture();
  if (!tex) return {};
  Rect r = sprite.rect();
  auto& cache = Engine::Get().Service<OutlineCache>();
  OutlineCache::Key key{tex->id(), tex->revision(), r.x, r.y, r.width, r.height, sprite.pivot().x,
                        sprite.pivot().y, sprite.pixelsPerUnit(), alphaThreshold};
  if (auto it = cache.byKey.find(key); it != cache.byKey.end()) return it->second.outline;
  if (cache.byKey.size() >= 64) cache.Forget();
  auto outline = Trace(sprite, alphaThreshold);
  cache.byKey[key] = {tex, outline};
  return outline;
}

std::vector<Vec2> SpriteOutline::Trace(const Sprite& sprite, float alphaThreshold) {
  const TexturePtr& tex = sprite.texture();
  // The sprite's rectangle counts from the texture's bottom; texture rows from its top.
  Rect r = sprite.rect();
  int x0 = static_cast<int>(std::lround(r.x)), w = static_cast<int>(std::lround(r.width));
  int h = static_cast<int>(std::lround(r.height));
  int top = tex->height() - static_cast<int>(std::lround(r.y)) - h;
  if (w <= 0 || h <= 0 || x0 < 0 || top < 0 || x0 + w > tex->width() || top + h > tex->height())
    return {};
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
  const bool resident = tex->pixelsResident();
  const auto& src = tex->rgba();
  for (int row = 0; row < h; ++row)
    std::copy_n(src.begin() + (static_cast<size_t>(top + row) * tex->width() + x0) * 4, w * 4,
                pixels.begin() + static_cast<size_t>(row) * w * 4);
  if (!resident) tex->ReleasePixels();  // an outline is traced once; the picture need not stay
  return FromPixels(pixels.data(), w, h, sprite.pivot(), sprite.pixelsPerUnit(), alphaThreshold);
}

}  // namespace engine
