#pragma once
// A line or block of text in the built-in "Arial.ttf".
#include <limits>
#include <string>

#include "app/ui/root_element.h"

namespace app {

class TextElement : public RootElement {
 public:
  // Marks an axis of SetFitSize as following the text.
  static constexpr float kFitToText = std::numeric_limits<float>::max();

  explicit TextElement(const std::string& id);

  engine::Text* text = nullptr;

  void SetText(const std::string& _text);
  void SetFont(const std::string& fontName);
  void SetFontSize(int fontSize);
  void SetFontStyle(engine::FontStyle fontStyle);
  void SetAlignment(engine::TextAnchor alignment);
  void SetColor(engine::Color color);
  void SetBestFit(bool b);
  void SetMinFontSize(int fs);
  void SetMaxFontSize(int fs);
  // An axis given as kFitToText follows the text's preferred size; the other keeps `size`.
  void SetFitSize(engine::Vec2 size);
};

}  // namespace app
