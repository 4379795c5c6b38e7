/*
 * Forwards text settings to one text component, and hands the axes that should follow the text to
 * a content size fitter.
 */
#include "app/ui/text_element.h"

namespace app {

TextElement::TextElement(const std::string& id) : RootElement(id) {
  text = AddComponent<engine::Text>();
  // A starting font, which SetFont replaces.
  text->SetFont("Arial.ttf");
}

void TextElement::SetText(const std::string& _text) { text->SetText(_text); }
void TextElement::SetFont(const std::string& fontName) { text->SetFont(fontName); }
void TextElement::SetFontSize(int fontSize) { text->SetFontSize(fontSize); }
void TextElement::SetFontStyle(engine::FontStyle fontStyle) { text->SetFontStyle(fontStyle); }
void TextElement::SetAlignment(engine::TextAnchor alignment) { text->SetAlignment(alignment); }
void TextElement::SetColor(engine::Color color) { text->SetColor(color); }
void TextElement::SetBestFit(bool b) { text->SetResizeTextForBestFit(b); }
void TextElement::SetMinFontSize(int fs) { text->SetResizeTextMinSize(fs); }
void TextElement::SetMaxFontSize(int fs) { text->SetResizeTextMaxSize(fs); }

void TextElement::SetFitSize(engine::Vec2 size) {
  using Fit = engine::ContentSizeFitter::FitMode;
  auto* fitter = contentSizeFitter();
  // The marker is a constant that callers pass through unchanged, so exact float comparison finds
  // it.
  const bool fitX = size.x == kFitToText, fitY = size.y == kFitToText;
  if (fitX && fitY) {
    fitter->horizontalFit = Fit::PreferredSize;
    fitter->verticalFit = Fit::PreferredSize;
    // A fitted axis gets 0 for now, since the fitter works out its size from the text.
    SetSize({0, 0});
  } else if (fitX) {
    fitter->horizontalFit = Fit::PreferredSize;
    fitter->verticalFit = Fit::Unconstrained;
    // For example {kFitToText, 50} fits the width, frees the height from the fitter and sets the
    // size to {0, 50}.
    SetSize({0, size.y});
  } else if (fitY) {
    fitter->horizontalFit = Fit::Unconstrained;
    fitter->verticalFit = Fit::PreferredSize;
    SetSize({size.x, 0});
  }
}

}  // namespace app
