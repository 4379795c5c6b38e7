/*
 * Builds the texture and the rectangle for text standing in the world. Build hashes its inputs
 * into a key and hands back the stored pair while the key holds; otherwise it parses, lays out
 * without wrapping, rasterises in font pixels and scales the bounds to world units.
 */
#include "engine/ui/text_mesh.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/media/font.h"
#include "engine/ui/text_layout.h"

namespace engine {

TextMesh::Quad TextMesh::Build(float pixelsPerUnit) const {
  float unit = unitsPerFontPixel();
  if (text.empty() || !(unit > 0)) return {};
  // Pixels per font pixel, rounded up to a power of two within 1/4 .. 8.
  float want = std::clamp(pixelsPerUnit * unit, 0.25f, 8.0f);
  // At 30 pixels per unit and 0.1 units per font pixel, want is 3, its log2 about 1.58, rounded up
  // to 2, so scale is 4.
  float scale = std::exp2(std::ceil(std::log2(want)));
  size_t key = std::hash<std::string>{}(text);
  auto mixIn = [&key](size_t v) { key ^= v + 0x9e3779b97f4a7c15ULL + (key << 6) + (key >> 2); };
  mixIn(std::hash<std::string>{}(font));
  for (float v : {static_cast<float>(fontSize), static_cast<float>(fontStyle), lineSpacing, scale, color.r, color.g,
                  color.b, static_cast<float>(alignment), static_cast<float>(anchor), richText ? 1.0f : 0.0f})
    mixIn(std::hash<float>{}(v));
  if (mKey != key || !mTexture) {
    int bits = fontStyle == FontStyle::Bold ? kFontBold
               : fontStyle == FontStyle::Italic ? kFontItalic
               : fontStyle == FontStyle::BoldAndItalic ? kFontBold | kFontItalic
                                                       : 0;
    TextRunStyle base{fontSize, bits};
    TextLayout layout = LayoutTextRuns(ParseRichText(text, richText, base), base, font, -1, lineSpacing);
    // The block, in font pixels, placed so that its anchor point is the origin.
    int a = static_cast<int>(anchor);
    // Relies on TextAnchor listing three columns per row, from the top: LowerCenter is 7, so fx is
    // 0.5 and fy is 1, which puts the block's bottom edge at y = 0.
    float fx = (a % 3) * 0.5f, fy = (a / 3) * 0.5f;  // from the left, from the top
    Rect block{-fx * layout.width, fy * layout.height - layout.height, layout.width, layout.height};
    TextRaster raster = RasteriseText(layout, font, block, alignment, Color(color.r, color.g, color.b, 1), scale);
    mTexture = raster.texture;
    mRect = {raster.bounds.x * unit, raster.bounds.y * unit, raster.bounds.width * unit, raster.bounds.height * unit};
    mKey = key;
  }
  return {mTexture, mRect};
}

}  // namespace engine
