/*
 * Offers one interface over an input field, its background and its two labels. Most setters
 * forward to the part concerned: content and input rules to the engine field, colours to a single
 * label or the background, and font, alignment and insets to both labels. The outline exists only
 * once something asks for it.
 */
#pragma once
// A one-line text entry on a rounded background with a placeholder.
#include <memory>

#include "app/ui/radius_image.h"
#include "app/ui/root_element.h"
#include "app/ui/text_element.h"

namespace app {

class InputFieldElement : public RootElement {
 public:
  explicit InputFieldElement(const std::string& id);

  engine::InputField* inputField = nullptr;
  RadiusImage* image = nullptr;
  // Both are made in the constructor and wired to inputField there. Putting another element in
  // either pointer would not rewire the field, so change these labels rather than replace them.
  std::shared_ptr<TextElement> placeholder;
  std::shared_ptr<TextElement> text;

  engine::UIEvent<const std::string&>& onEndEdit() { return inputField->onEndEdit(); }
  engine::UIEvent<const std::string&>& onValueChanged() { return inputField->onValueChanged(); }
  // Goes through the input field and not the label, because the field holds the entry's value and
  // the label only displays it.
  void SetText(const std::string& _text) { inputField->SetText(_text); }
  void SetPlaceholder(const std::string& _placeholder) { placeholder->SetText(_placeholder); }
  void SetInnerEdgeInsets(float left, float bottom, float right, float top);
  void SetAlignment(engine::TextAnchor alignment);
  void SetFontSize(int size);
  void SetFontStyle(engine::FontStyle fontStyle);
  // Colours the typed text alone; the placeholder keeps its own colour, which is how the two can
  // be told apart.
  void SetTextColor(engine::Color color) { text->SetColor(color); }
  void SetPlaceholderColor(engine::Color color) { placeholder->SetColor(color); }
  void SetBgColor(engine::Color color) { image->SetColor(color); }
  void SetRadius(float radius);
  void SetLineType(engine::InputField::LineType lineType) { inputField->SetLineType(lineType); }
  void SetContentType(engine::InputField::ContentType contentType) { inputField->SetContentType(contentType); }
  void SetSpriteName(const std::string& spriteName);
  // The outline, made on first use; its alpha is not multiplied by the background's.
  engine::Outline* GetOutline();
  // Either of these two setters creates the outline, so calling just one is enough to add it.
  void SetOutlineColor(engine::Color color) { GetOutline()->SetEffectColor(color); }
  void SetOutLine(engine::Vec2 distance) { GetOutline()->SetEffectDistance(distance); }
  void LayoutSubViews() override;

 private:
  // Null until GetOutline first runs, then kept so that colour and distance go to the same
  // outline.
  engine::Outline* mOutline = nullptr;
};

}  // namespace app
