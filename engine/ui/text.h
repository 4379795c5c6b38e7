#pragma once
// A label: text set in a TrueType font (by resource name; "Arial.ttf" is the built-in sans
// face), wrapped, aligned, optionally best-fitted, with simple rich-text markup
// (<b>, <i>, <color=#rrggbb[aa]>, <size=N>). Drawn as one texture per label, set again only
// when the text, size, style, colour or pixel scale changes.
#include <memory>
#include <string>

#include "engine/media/texture.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic {
 public:
  Text();
  const std::string& text() const { return mText; }
  void SetText(const std::string& t);
  const std::string& font() const { return mFont; }
  void SetFont(const std::string& fontName);
  int fontSize() const { return mFontSize; }
  void SetFontSize(int s);
  FontStyle fontStyle() const { return mStyle; }
  void SetFontStyle(FontStyle s);
  TextAnchor alignment() const { return mAlignment; }
  void SetAlignment(TextAnchor a);
  float lineSpacing() const { return mLineSpacing; }
  void SetLineSpacing(float s);
  HorizontalWrapMode horizontalOverflow() const { return mHWrap; }
  void SetHorizontalOverflow(HorizontalWrapMode m);
  VerticalWrapMode verticalOverflow() const { return mVWrap; }
  void SetVerticalOverflow(VerticalWrapMode m);
  bool supportRichText() const { return mRich; }
  void SetSupportRichText(bool r);
  bool resizeTextForBestFit() const { return mBestFit; }
  void SetResizeTextForBestFit(bool b);
  int resizeTextMinSize() const { return mMinSize; }
  void SetResizeTextMinSize(int s);
  int resizeTextMaxSize() const { return mMaxSize; }
  void SetResizeTextMaxSize(int s);

  // Width of the whole text set on one line; height of the text wrapped at the current
  // width (canvas units, at fontSize).
  float preferredWidth() const;
  float preferredHeight() const;
  // The size actually used after best fit.
  int resolvedFontSize() const;

  // Pixels per canvas unit the label is rasterised at (the renderer sets it).
  float pixelScale() const { return mPixelScale; }
  void SetPixelScale(float s);

  TexturePtr mainTexture() const override;
  void PopulateMesh(UIMesh& mesh) override;

 private:
  void Changed();
  std::string mText;
  std::string mFont = "Arial.ttf";
  int mFontSize = 14;
  FontStyle mStyle = FontStyle::Normal;
  TextAnchor mAlignment = TextAnchor::UpperLeft;
  float mLineSpacing = 1;
  HorizontalWrapMode mHWrap = HorizontalWrapMode::Wrap;
  VerticalWrapMode mVWrap = VerticalWrapMode::Truncate;
  bool mRich = true;
  bool mBestFit = false;
  int mMinSize = 10;
  int mMaxSize = 40;
  float mPixelScale = 1;
  // Rasterised label and what it was made from.
  mutable TexturePtr mTexture;
  mutable uint64_t mTextureKey = 0;
  uint64_t mContentRevision = 1;
  // Measured lines, kept while the settings and the rectangle stay the same.
  struct LayoutCache;
  mutable std::shared_ptr<LayoutCache> mCache;
  const LayoutCache& Resolve() const;
};

}  // namespace engine
