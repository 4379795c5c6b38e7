/*
 * Assembles a text entry from an engine input field, a rounded background and two labels stretched
 * over the same area, one for the placeholder and one for the typed text. The constructor wires
 * them to the input field, which works on their text components. Layout setters treat both labels
 * alike, so the typed text appears exactly where the placeholder stood.
 */
#include "app/ui/input_field_element.h"

#include "app/ui/default.h"

namespace app {

InputFieldElement::InputFieldElement(const std::string& id) : RootElement(id) {
  inputField = AddComponent<engine::InputField>();
  image = AddComponent<RadiusImage>();
  const float inset = 5.0f * ElementDefault::scale;
  auto make = [&](const char* name) {
    auto t = std::make_shared<TextElement>(name);
    // With rich text off, markup that a player types shows as plain characters.
    t->text->SetSupportRichText(false);
    t->SetAnchor({0, 0}, {1, 1});
    // The order is left, bottom, right, top: 5 x 3 = 15 units at the left and top, none at the
    // bottom and right.
    t->SetEdgeInsets(inset, 0, 0, inset);
    t->SetParent(*this);
    return t;
  };
  placeholder = make("Placeholder");
  text = make("Text");
  // Comes after both labels are made, since the field is given their components.
  inputField->SetTargetGraphic(image);
  inputField->SetPlaceholder(placeholder->text);
  inputField->SetTextComponent(text->text);
}

void InputFieldElement::SetInnerEdgeInsets(float left, float bottom, float right, float top) {
  placeholder->SetEdgeInsets(left, bottom, right, top);
  text->SetEdgeInsets(left, bottom, right, top);
}

void InputFieldElement::SetAlignment(engine::TextAnchor alignment) {
  placeholder->SetAlignment(alignment);
  text->SetAlignment(alignment);
}

void InputFieldElement::SetFontSize(int size) {
  placeholder->SetFontSize(size);
  text->SetFontSize(size);
}

void InputFieldElement::SetFontStyle(engine::FontStyle fontStyle) {
  placeholder->SetFontStyle(fontStyle);
  text->SetFontStyle(fontStyle);
}

void InputFieldElement::SetRadius(float radius) {
  image->Radius = radius;
  // Radius is a plain field, so the new value needs an explicit request to rebuild the shape.
  image->SetVerticesDirty();
}

void InputFieldElement::SetSpriteName(const std::string& spriteName) {
  auto sprite = engine::Sprite::Load(spriteName);
  if (!sprite || !sprite->texture()) {
    engine::Log::Error("Not found " + spriteName);
    // A missing sprite leaves the background and the size as they were.
    return;
  }
  image->SetSprite(sprite);
  SetSize({sprite->texture()->width() * scale(), sprite->texture()->height() * scale()});
}

engine::Outline* InputFieldElement::GetOutline() {
  if (!mOutline) {
    mOutline = AddComponent<engine::Outline>();
    mOutline->SetUseGraphicAlpha(false);
  }
  return mOutline;
}

void InputFieldElement::LayoutSubViews() {
  const auto& sprite = image->sprite();
  // With no sprite, the size the screen gave the field is kept.
  if (sprite && sprite->texture()) SetSize({sprite->texture()->width() * scale(), sprite->texture()->height() * scale()});
}

}  // namespace app
