/*
 * Builds one card cell of the shop. The card's kind selects a brand word that completes both
 * picture names, so card and button always match. The constructor then lays the title and its
 * faint copy around the card's middle and hangs the buy button, with the cost inside it, on the
 * lower edge.
 */
#include "app/shop/shop_element.h"

namespace app {

namespace {

std::shared_ptr<TextElement> TitleLabel(const std::string& id, const std::string& text) {
  auto t = std::make_shared<TextElement>(id);
  t->SetAnchor({0, 0.5f}, {1, 0.5f});
  t->SetFontSize(72);
  t->SetFontStyle(engine::FontStyle::Bold);
  t->SetAlignment(engine::TextAnchor::MiddleCenter);
  t->SetText(text);
  t->SetFitSize({TextElement::kFitToText, TextElement::kFitToText});
  return t;
}

const char* Brand(const ShopCard& card) {
  switch (card.kind()) {
    case ShopCard::Kind::Amazon: return "amazon";
    case ShopCard::Kind::Paypal: return "paypal";
    // Kinds without a case of their own share the google pictures.
    default: return "google";
  }
}

}  // namespace

std::string ShopElement::ShopCardName(const ShopCard& card) { return std::string("Textures/shop_card_") + Brand(card); }

std::string ShopElement::ShopButtonName(const ShopCard& card) {
  return std::string("Textures/shop_button_") + Brand(card);
}

std::string ShopElement::CostText(int32_t cost) {
  // The division drops the remainder: 9999999 is shown in full, 10000000 as "10000K" and 12345678
  // as "12345K".
  return cost > 9999999 ? std::to_string(cost / 1000) + "K" : std::to_string(cost);
}

std::string ShopElement::TitleText(const ShopCard& card) {
  // Missing parts become empty but the space stays, so a card without a currency code gets a title
  // that starts with a space.
  return card.currencyCode.value_or("") + " " + card.symbol.value_or("") + std::to_string(card.count);
}

ShopElement::ShopElement(const ShopCard& card) : ImageElement("Shop Card", ShopCardName(card)) {
  title = TitleLabel("Title", TitleText(card));
  // The pivot is the title's lower edge, 15 above the card's middle; the copy hangs by its upper
  // edge 15 below, which leaves 30 units between them at whatever height the text takes.
  title->SetPivot({0.5f, 0});
  title->rectTransform().SetAnchoredPosition({0, 15});
  title->SetParent(*this);

  // A faint mirror of the title under it.
  shadowTitle = TitleLabel("Shadow Title", TitleText(card));
  shadowTitle->SetPivot({0.5f, 1});
  shadowTitle->rectTransform().SetAnchoredPosition({0, -15});
  shadowTitle->SetColor({1, 1, 1, 0.1f});
  shadowTitle->SetParent(*this);

  buyButton = std::make_shared<ButtonElement>("Buy Button");
  buyButton->SetSpriteName(ShopButtonName(card));
  buyButton->SetAnchor({0.5f, 0});
  // This pivot lies on the card's lower edge, so 31.3% of the button's height hangs below the
  // picture.
  buyButton->SetPivot({0.5f, 0.313f});
  buyButton->SetParent(*this);

  cost = std::make_shared<TextElement>("Cost");
  cost->SetAnchor({0, 0.5f});
  cost->SetPivot({0, 0.5f});
  cost->rectTransform().SetAnchoredPosition({130, 8});
  cost->SetAlignment(engine::TextAnchor::MiddleLeft);
  cost->SetFontSize(48);
  cost->SetFontStyle(engine::FontStyle::Bold);
  cost->SetText(CostText(card.cost));
  cost->SetFitSize({TextElement::kFitToText, TextElement::kFitToText});
  cost->SetParent(*buyButton);
}

}  // namespace app
