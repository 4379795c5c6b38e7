#pragma once
// TrueType faces by resource name ("Arial.ttf") at a pixel size and style, opened with SDL_ttf
// and cached per engine. A name "X.ttf" is looked up as the resource "Fonts/X" (styled faces
// "Fonts/X-Bold", "Fonts/X-Italic", "Fonts/X-BoldItalic"); a missing styled face falls back
// to the regular one with synthetic styling. "Arial.ttf" is served by Liberation Sans.
#include <memory>
#include <string>

struct _TTF_Font;

namespace engine {

enum FontStyleBits { kFontBold = 1, kFontItalic = 2 };

class Font {
 public:
  // The face at `pixelSize` (clamped to 1..1000); null when the font cannot be found.
  static std::shared_ptr<Font> Get(const std::string& name, int pixelSize, int styleBits = 0);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  int size() const { return mSize; }
  int ascent() const;
  int descent() const;   // negative, below the baseline
  int height() const;    // ascent - descent
  int lineSkip() const;  // recommended distance between baselines
  // Advance width of a UTF-8 run in pixels.
  int Measure(const std::string& utf8) const;
  // Renders a run in white with alpha coverage; null for empty runs or failures.
  // Returns an SDL_Surface* in ARGB8888 (callers free it with SDL_FreeSurface).
  void* RenderWhite(const std::string& utf8) const;

  _TTF_Font* handle() const { return mFont; }

 private:
  Font(_TTF_Font* f, int size) : mFont(f), mSize(size) {}
  _TTF_Font* mFont;
  int mSize;
};

using FontPtr = std::shared_ptr<Font>;

}  // namespace engine
