#pragma once
// Line breaking and measuring of labels, shared by Text (measuring, best fit, drawing).
// Everything is in canvas units at the label's font size; fonts are opened at that size.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/rect_transform.h"
#include "engine/media/texture.h"

namespace engine {

struct TextRunStyle {
  int size = 14;
  int styleBits = 0;     // kFontBold | kFontItalic
  bool hasColor = false; // a <color> tag overrides the label's colour
  Color color;
  bool operator==(const TextRunStyle&) const = default;
};

struct TextRun {
  std::string text;
  TextRunStyle style;
};

// Splits markup into styled runs. Understood tags: <b> <i> <color=#rrggbb[aa]|name> <size=N>
// and their closing forms; anything else (and everything when `rich` is off) is literal text.
std::vector<TextRun> ParseRichText(const std::string& text, bool rich, const TextRunStyle& base);

struct TextPiece {
  std::string text;
  TextRunStyle style;
  float x = 0;      // from the line's left edge
  float width = 0;
};

struct TextLine {
  std::vector<TextPiece> pieces;
  float width = 0;
  float top = 0;      // from the block's top edge, downwards
  float height = 0;   // line advance (line skip x spacing)
  float ascent = 0;   // baseline below top
  int fontSize = 0;   // largest size on the line
};

struct TextLayout {
  std::vector<TextLine> lines;
  float width = 0;   // widest line
  float height = 0;  // sum of line heights
};

// Breaks runs into lines. wrapWidth < 0 breaks only at newlines; otherwise words move to the
// next line when they would pass wrapWidth, and a word longer than a line is split.
// Empty lines take the metrics of `base`.
TextLayout LayoutTextRuns(const std::vector<TextRun>& runs, const TextRunStyle& base, const std::string& font,
                          float wrapWidth, float lineSpacing);

// Keeps the lines that fit entirely in `maxHeight` (vertical truncation).
void TruncateLines(TextLayout& layout, float maxHeight);

enum class TextAnchor;

// Laid-out lines drawn into one texture, `scale` pixels per unit: each line placed in `r` by
// `alignment`, in `color` unless a run has its own. `bounds` is where the texture sits in the
// units of the layout (y up); no texture for empty text.
struct TextRaster {
  TexturePtr texture;
  Rect bounds;
};
TextRaster RasteriseText(const TextLayout& layout, const std::string& font, Rect r, TextAnchor alignment,
                         Color color, float scale);

}  // namespace engine
