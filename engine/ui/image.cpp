#include "engine/ui/image.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/ui/canvas.h"

namespace engine {

void Image::SetSprite(SpritePtr s) {
  if (s == mSprite) return;
  mSprite = std::move(s);
  SetVerticesDirty();
}
void Image::SetType(Type t) {
  if (t == mType) return;
  mType = t;
  SetVerticesDirty();
}
void Image::SetPreserveAspect(bool p) {
  if (p == mPreserveAspect) return;
  mPreserveAspect = p;
  SetVerticesDirty();
}
void Image::SetUseSpriteMesh(bool u) {
  if (u == mUseSpriteMesh) return;
  mUseSpriteMesh = u;
  SetVerticesDirty();
}
void Image::SetFillCenter(bool f) {
  if (f == mFillCenter) return;
  mFillCenter = f;
  SetVerticesDirty();
}
void Image::SetPixelsPerUnitMultiplier(float m) {
  if (!(m > 0) || m == mPpuMultiplier) return;
  mPpuMultiplier = m;
  SetVerticesDirty();
}

TexturePtr Image::mainTexture() const { return mSprite ? mSprite->texture() : nullptr; }

Vec2 Image::NativeSize() const {
  if (!mSprite) return {0, 0};
  return mSprite->rect().size();
}

namespace {

// Texture coordinates (top-left origin) of a point of the sprite rectangle given in pixels
// from the sprite's lower-left corner.
Vec2 Uv(const Sprite& s, float px, float py) {
  const auto& t = *s.texture();
  Rect r = s.rect();
  return {(r.x + px) / t.width(), 1 - (r.y + py) / t.height()};
}

// The part of a sprite that has any coverage, in pixels from the sprite's lower-left corner;
// a picture does not change often, so the scan is kept per texture revision.
struct OpaqueBoundsCache {
  std::map<std::tuple<uint64_t, uint64_t, float, float, float, float>, Rect> bounds;
};

Rect OpaqueBounds(const Sprite& s) {
  const Texture& t = *s.texture();
  Rect sr = s.rect();
  auto key = std::make_tuple(t.id(), t.revision(), sr.x, sr.y, sr.width, sr.height);
  auto& cache = Engine::Get().Service<OpaqueBoundsCache>().bounds;
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  int x0 = static_cast<int>(sr.x), x1 = static_cast<int>(sr.x + sr.width);
  // Texture rows run downwards; sprite rectangles are measured upwards.
  int y0 = t.height() - static_cast<int>(sr.y + sr.height), y1 = t.height() - static_cast<int>(sr.y);
  int minX = x1, maxX = x0 - 1, minY = y1, maxY = y0 - 1;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (t.AlphaAt(x, y) > 0) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
  Rect r;
  if (maxX >= minX) {
    r.x = static_cast<float>(minX - x0);
    r.width = static_cast<float>(maxX - minX + 1);
    r.y = static_cast<float>(y1 - 1 - maxY);
    r.height = static_cast<float>(maxY - minY + 1);
  }
  cache[key] = r;
  return r;
}

}  // namespace

void Image::PopulateMesh(UIMesh& mesh) {
  mesh.Clear();
  Rect r = node().rectTransform().rect();
  if (!mSprite || !mSprite->texture()) {
    mesh.AddQuad(r.min(), r.max(), {0, 0}, {1, 1}, color());
    return;
  }
  const Sprite& s = *mSprite;
  Rect sr = s.rect();
  SpriteBorder b = s.border();

  if (mType == Type::Sliced && b.any()) {
    // Borders keep their size: border pixels x canvas reference ppu / sprite ppu.
    float refPpu = 100;
    if (Canvas* c = canvas())
      if (auto* scaler = c->node().GetComponent<CanvasScaler>()) refPpu = scaler->referencePixelsPerUnit;
    float k = refPpu / s.pixelsPerUnit() / mPpuMultiplier;
    float l = b.left * k, rt = b.right * k, bt = b.bottom * k, tp = b.top * k;
    // A rectangle smaller than its borders shrinks them proportionally.
    if (l + rt > r.width && l + rt > 0) {
      float f = r.width / (l + rt);
      l *= f;
      rt *= f;
    }
    if (bt + tp > r.height && bt + tp > 0) {
      float f = r.height / (bt + tp);
      bt *= f;
      tp *= f;
    }
    const float xs[4] = {r.x, r.x + l, r.x + r.width - rt, r.x + r.width};
    const float ys[4] = {r.y, r.y + bt, r.y + r.height - tp, r.y + r.height};
    const float us[4] = {0, b.left, sr.width - b.right, sr.width};
    const float vs[4] = {0, b.bottom, sr.height - b.top, sr.height};
    for (int yi = 0; yi < 3; ++yi)
      for (int xi = 0; xi < 3; ++xi) {
        if (xi == 1 && yi == 1 && !mFillCenter) continue;
        if (xs[xi + 1] <= xs[xi] || ys[yi + 1] <= ys[yi]) continue;
        mesh.AddQuad({xs[xi], ys[yi]}, {xs[xi + 1], ys[yi + 1]}, Uv(s, us[xi], vs[yi + 1]), Uv(s, us[xi + 1], vs[yi]),
                     color());
      }
    return;
  }

  Rect d = r;
  if (mPreserveAspect && sr.width > 0 && sr.height > 0 && r.width > 0 && r.height > 0) {
    // The largest rectangle of the sprite's aspect inside ours, placed by the pivot.
    float spriteRatio = sr.width / sr.height;
    float rectRatio = r.width / r.height;
    Vec2 pivot = node().rectTransform().pivot();
    if (spriteRatio > rectRatio) {
      float h = r.width / spriteRatio;
      d.y += (r.height - h) * pivot.y;
      d.height = h;
    } else {
      float w = r.height * spriteRatio;
      d.x += (r.width - w) * pivot.x;
      d.width = w;
    }
  }
  if (mUseSpriteMesh && sr.width > 0 && sr.height > 0) {
    // The tight mesh: only the covered part of the sprite, where it falls in the rectangle.
    Rect o = OpaqueBounds(s);
    if (o.width <= 0 || o.height <= 0) return;
    float kx = d.width / sr.width, ky = d.height / sr.height;
    Vec2 mn{d.x + o.x * kx, d.y + o.y * ky};
    Vec2 mx{d.x + (o.x + o.width) * kx, d.y + (o.y + o.height) * ky};
    mesh.AddQuad(mn, mx, Uv(s, o.x, o.y + o.height), Uv(s, o.x + o.width, o.y), color());
    return;
  }
  mesh.AddQuad(d.min(), d.max(), Uv(s, 0, sr.height), Uv(s, sr.width, 0), color());
}

}  // namespace engine
