/*
 * Lays out one invitee as a row of three equal columns: the time on the left, the name in the
 * middle, and the gem picture with the amount on the right.
 */
#include "app/shop/friend_element.h"

#include "app/frame/currency_element.h"
#include "app/ui/default.h"
#include "app/ui/image_element.h"
#include "app/ui/layout_element.h"
#include "app/ui/text_element.h"

namespace app {
namespace {

std::shared_ptr<TextElement> Cell(const char* id, engine::TextAnchor alignment, const std::string& text) {
  auto t = std::make_shared<TextElement>(id);
  t->SetAlignment(alignment);
  t->SetFontSize(36);
  t->SetFontStyle(engine::FontStyle::Bold);
  t->SetColor(Default::mainTextColor);
  t->SetText(text);
  return t;
}

}  // namespace

FriendElement::FriendElement(const Invitee& invitee) : RootElement("Record Element") {
  rectTransform();
  auto date = Cell("Date", engine::TextAnchor::MiddleLeft, invitee.time);
  date->SetAnchor({0, 0}, {1.0f / 3, 1});
  date->SetEdgeInsets(0, 0, 0, 0);
  date->SetParent(*this);
  // A friend without a name gets an empty cell. The band is narrower than the heading's 0.3 to 0.7
  // in FriendListWindow, but both are centred on 0.5, so the name stands under its heading.
  auto name = Cell("Name", engine::TextAnchor::MiddleCenter, invitee.name.value_or(""));
  name->SetAnchor({1.0f / 3, 0}, {2.0f / 3, 1});
  name->SetEdgeInsets(0, 0, 0, 0);
  name->SetParent(*this);

  auto layout = std::make_shared<LayoutElement>("Layout", LayoutElement::Layout::Horizontal);
  layout->SetAnchor({2.0f / 3, 0.5f}, {1, 0.5f});
  layout->SetEdgeInsets(0, 0, 0, 0);
  layout->horizontalLayout->spacing = 6;
  layout->horizontalLayout->childAlignment = engine::TextAnchor::MiddleRight;
  layout->SetParent(*this);
  auto gem = std::make_shared<ImageElement>("Currency", "Textures/currency_24");
  gem->SetParent(*layout);
  auto count = Cell("Count", engine::TextAnchor::MiddleRight, "x" + CurrencyElement::GetCurrencyText(invitee.currency));
  count->SetColor(Default::currencyTextColor);
  // The box is as wide as its text and the row is packed to the right, so a longer amount moves
  // the gem left instead of running into it.
  count->SetFitSize({TextElement::kFitToText, 80});
  count->SetParent(*layout);
}

}  // namespace app
