#include "engine/ui/text.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>

#include "engine/core/node.h"
#include "engine/media/font.h"
#include "engine/ui/text_layout.h"

namespace engine {

struct Text::LayoutCache {
  // The drawn lines (after best fit and truncation).
  uint64_t revision = 0;
  float width = -1, height = -1;
  int size = 0;
  TextLayout layout;
  // Preferred sizes: one-line width, and the height wrapped at a width.
  uint64_t prefWidthRevision = 0;
  float prefWidth = 0;
  uint64_t prefHeightRevision = 0;
  float prefHeightAt = -1;
  float prefHeight = 0;
  // Where the rasterised texture sits in the node's local frame.
  Rect textureBounds;
};

namespace {

int StyleBits(FontStyle s) {
  switch (s) {
    case FontStyle::Bold: return kFontBold;
    case FontStyle::Italic: return kFontItalic;
    case FontStyle::BoldAndItalic: return kFontBold | kFontItalic;
    default: return 0;
  }
}

// Fractions of the free space before the text: x from the left, y from the top.
Vec2 AlignmentFractions(TextAnchor a) {
  int i = static_cast<int>(a);
  return {(i % 3) * 0.5f, (i / 3) * 0.5f};
}

}  // namespace

Text::Text() = default;

void Text::Changed() {
  ++mContentRevision;
  SetVerticesDirty();
}

void Text::SetText(const std::string& t) {
  if (t == mText) return;
  mText = t;
  Changed();
}
void Text::SetFont(const std::string& fontName) {
  if (fontName == mFont) return;
  mFont = fontName;
  Changed();
}
void Text::SetFontSize(int s) {
  if (s == mFontSize) return;
  mFontSize = s;
  Changed();
}
void Text::SetFontStyle(FontStyle s) {
  if (s == mStyle) return;
  mStyle = s;
  Changed();
}
void Text::SetAlignment(TextAnchor a) {
  if (a == mAlignment) return;
  mAlignment = a;
  Changed();
}
void Text::SetLineSpacing(float s) {
  if (s == mLineSpacing) return;
  mLineSpacing = s;
  Changed();
}
void Text::SetHorizontalOverflow(HorizontalWrapMode m) {
  if (m == mHWrap) return;
  mHWrap = m;
  Changed();
}
void Text::SetVerticalOverflow(VerticalWrapMode m) {
  if (m == mVWrap) return;
  mVWrap = m;
  Changed();
}
void Text::SetSupportRichText(bool r) {
  if (r == mRich) return;
  mRich = r;
  Changed();
}
void Text::SetResizeTextForBestFit(bool b) {
  if (b == mBestFit) return;
  mBestFit = b;
  Changed();
}
void Text::SetResizeTextMinSize(int s) {
  if (s == mMinSize) return;
  mMinSize = s;
  Changed();
}
void Text::SetResizeTextMaxSize(int s) {
  if (s == mMaxSize) return;
  mMaxSize = s;
  Changed();
}
void Text::SetPixelScale(float s) {
  if (!(s > 0) || s == mPixelScale) return;
  mPixelScale = s;
  SetVerticesDirty();
}

float Text::preferredWidth() const {
  if (!mCache) mCache = std::make_shared<LayoutCache>();
  auto& c = *mCache;
  if (c.prefWidthRevision != mContentRevision) {
    TextRunStyle base{mFontSize, StyleBits(mStyle)};
    c.prefWidth = LayoutTextRuns(ParseRichText(mText, mRich, base), base, mFont, -1, mLineSpacing).width;
    c.prefWidthRevision = mContentRevision;
  }
  return c.prefWidth;
}

float Text::preferredHeight() const {
  if (!mCache) mCache = std::make_shared<LayoutCache>();
  auto& c = *mCache;
  float w = node().rectTransform().rect().width;
  if (c.prefHeightRevision != mContentRevision || c.prefHeightAt != w) {
    TextRunStyle base{mFontSize, StyleBits(mStyle)};
    float wrap = mHWrap == HorizontalWrapMode::Wrap ? std::max(w, 0.0f) : -1;
    c.prefHeight = LayoutTextRuns(ParseRichText(mText, mRich, base), base, mFont, wrap, mLineSpacing).height;
    c.prefHeightRevision = mContentRevision;
    c.prefHeightAt = w;
  }
  return c.prefHeight;
}

const Text::LayoutCache& Text::Resolve() const {
  if (!mCache) mCache = std::make_shared<LayoutCache>();
  auto& c = *mCache;
  Rect r = node().rectTransform().rect();
  if (c.revision == mContentRevision && c.width == r.width && c.height == r.height) return c;
  const float wrap = mHWrap == HorizontalWrapMode::Wrap ? std::max(r.width, 0.0f) : -1;
  auto layoutAt = [&](int size) {
    TextRunStyle base{size, StyleBits(mStyle)};
    return LayoutTextRuns(ParseRichText(mText, mRich, base), base, mFont, wrap, mLineSpacing);
  };
  int size = mFontSize;
  TextLayout layout;
  bool done = false;
  if (mBestFit) {
    // The largest size whose wrapped text fits the rectangle; the smallest when none does.
    // Text that fits at a size fits at every smaller one, so halve the range: the result
    // fits and one size more does not.
    int lo = std::max(1, std::min(mMinSize, mMaxSize)), hi = std::max(1, std::max(mMinSize, mMaxSize));
    auto fits = [&](const TextLayout& l) { return l.height <= r.height + 0.01f && l.width <= r.width + 0.01f; };
    layout = layoutAt(hi);
    size = hi;
    done = fits(layout);
    if (!done) {
      int good = lo - 1, bad = hi;  // largest known fit (lo - 1: none yet), smallest known miss
      while (bad - good > 1) {
        int mid = good + (bad - good) / 2;
        if (fits(layoutAt(mid))) good = mid;
        else bad = mid;
      }
      size = std::max(good, lo);
      layout = layoutAt(size);
    }
  } else {
    layout = layoutAt(size);
  }
  if (mVWrap == VerticalWrapMode::Truncate) TruncateLines(layout, r.height);
  c.layout = std::move(layout);
  c.size = size;
  c.revision = mContentRevision;
  c.width = r.width;
  c.height = r.height;
  return c;
}

int Text::resolvedFontSize() const { return Resolve().size; }

namespace {

float GlyphAlpha(uint32_t argb, float alpha) { return static_cast<float>(argb >> 24) / 255.0f * alpha; }

// Straight-alpha "over" of a glyph pixel of alpha `a` (above 0) in `c` onto the pixel `d`.
void BlendOver(uint8_t* d, float a, Color c) {
  float da = d[3] / 255.0f;
  float oa = a + da * (1 - a);
  auto mix = [&](float src, uint8_t dst) {
    return static_cast<uint8_t>(std::lround((src * a + dst / 255.0f * da * (1 - a)) / oa * 255.0f));
  };
  d[0] = mix(c.r, d[0]);
  d[1] = mix(c.g, d[1]);
  d[2] = mix(c.b, d[2]);
  d[3] = static_cast<uint8_t>(std::lround(oa * 255.0f));
}

}  // namespace

TextRaster RasteriseText(const TextLayout& layout, const std::string& font, Rect r, TextAnchor alignment,
                         Color color, float scale) {
  TextRaster out;
  if (layout.lines.empty()) return out;
  Vec2 f = AlignmentFractions(alignment);
  const float blockTop = r.y + r.height - (r.height - layout.height) * f.y;
  struct Placed {
    SDL_Surface* s;
    int x, y;
    Color c;
  };
  std::vector<Placed> placed;
  int minX = 1 << 30, minY = 1 << 30, maxX = -(1 << 30), maxY = -(1 << 30);
  for (auto& line : layout.lines) {
    float left = r.x + (r.width - line.width) * f.x;
    float baseline = blockTop - line.top - line.ascent;  // canvas y, up
    for (auto& piece : line.pieces) {
      if (piece.text.find_first_not_of(' ') == std::string::npos) continue;
      auto raster = Font::Get(font, static_cast<int>(std::lround(piece.style.size * scale)), piece.style.styleBits);
      if (!raster) continue;
      auto* s = static_cast<SDL_Surface*>(raster->RenderWhite(piece.text));
      if (!s) continue;
      int x = static_cast<int>(std::lround((left + piece.x) * scale));
      int y = static_cast<int>(std::lround(-baseline * scale)) - raster->ascent();
      Color c = piece.style.hasColor ? piece.style.color : Color(color.r, color.g, color.b, 1);
      placed.push_back({s, x, y, c});
      minX = std::min(minX, x);
      minY = std::min(minY, y);
      maxX = std::max(maxX, x + s->w);
      maxY = std::max(maxY, y + s->h);
    }
  }
  if (placed.empty()) return out;
  const int w = maxX - minX, h = maxY - minY;
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 0);
  for (auto& p : placed) {
    // A glyph pixel's alpha comes from its alpha byte alone, and over a clear pixel so does
    // the result (a clear pixel's colour is multiplied by its alpha, 0): both are worked out
    // once per alpha byte, the result when first needed.
    std::array<float, 256> alphaOf;
    for (uint32_t g = 0; g < 256; ++g) alphaOf[g] = GlyphAlpha(g << 24, p.c.a);
    std::array<std::array<uint8_t, 4>, 256> overClear;
    std::array<bool, 256> known{};
    SDL_LockSurface(p.s);
    for (int yy = 0; yy < p.s->h; ++yy) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(p.s->pixels) + yy * p.s->pitch);
      uint8_t* line = &px[(static_cast<size_t>(p.y - minY + yy) * w + (p.x - minX)) * 4];
      for (int xx = 0; xx < p.s->w; ++xx) {
        const uint32_t g = row[xx] >> 24;
        const float a = alphaOf[g];
        if (a <= 0) continue;
        uint8_t* d = line + static_cast<size_t>(xx) * 4;
        if (d[3] != 0) {
          BlendOver(d, a, p.c);
          continue;
        }
        if (!known[g]) {
          overClear[g] = {0, 0, 0, 0};
          BlendOver(overClear[g].data(), a, p.c);
          known[g] = true;
        }
        std::memcpy(d, overClear[g].data(), 4);
      }
    }
    SDL_UnlockSurface(p.s);
    SDL_FreeSurface(p.s);
  }
  out.texture = Texture::FromRgba(w, h, std::move(px));
  out.bounds = {minX / scale, -maxY / scale, w / scale, h / scale};
  return out;
}

TexturePtr Text::mainTexture() const {
  const auto& c = Resolve();
  Rect r = node().rectTransform().rect();
  Color col = color();
  // The colour's alpha goes on the vertices, so fading a label does not draw it again.
  size_t key = std::hash<std::string>{}(mFont);
  auto mixIn = [&key](size_t v) { key ^= v + 0x9e3779b97f4a7c15ULL + (key << 6) + (key >> 2); };
  mixIn(mContentRevision);
  for (float v : {r.x, r.y, r.width, r.height, col.r, col.g, col.b, mPixelScale}) mixIn(std::hash<float>{}(v));
  if (mTexture && mTextureKey == key) return mTexture;
  // A runaway scale (a huge label on a huge screen) must not ask for a giant texture.
  float scale = std::min(mPixelScale, 8192.0f / std::max({c.layout.width, c.layout.height, 1.0f}));
  auto res = RasteriseText(c.layout, mFont, r, mAlignment, col, scale);
  mTexture = res.texture;
  mTextureKey = key;
  mCache->textureBounds = res.bounds;
  return mTexture;
}

void Text::PopulateMesh(UIMesh& mesh) {
  mesh.Clear();
  TexturePtr tex = mainTexture();
  if (!tex) return;
  Rect b = mCache->textureBounds;
  mesh.AddQuad(b.min(), b.max(), {0, 0}, {1, 1}, Color(1, 1, 1, color().a));
}

}  // namespace engine
