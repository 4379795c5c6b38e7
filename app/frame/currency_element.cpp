/*
 * Builds the badge from a bar, a picture and a text, and writes balances into the text in
 * shortened form. Its behaviour calls back into UpdateCurrency with the values in between while a
 * change is counted.
 */
#include "app/frame/currency_element.h"

#include "app/frame/currency_behaviour.h"
#include "app/net/user.h"
#include "app/ui/default.h"

namespace app {

CurrencyElement::CurrencyElement() : RootElement("Currency Indicator") {
  SetSize({360, 84});
  behaviour = AddComponent<CurrencyBehaviour>();
  behaviour->SetElement(this);

  bg = std::make_shared<RadiusImageElement>("Bg");
  bg->SetRadius(4 * ElementDefault::scale);
  bg->SetAnchor({0, 0}, {1, 1});
  bg->SetEdgeInsets(0, 0, 0, 0);
  bg->SetColor(engine::Color::FromRgb255(10, 92, 122));
  bg->SetParent(*this);

  currency = std::make_shared<ImageElement>("Currency", "Textures/currency_44");
  currency->SetAnchor({0, 0.5f});
  currency->SetParent(*this);

  count = std::make_shared<TextElement>("Count");
  count->SetAnchor({0, 0}, {1, 1});
  count->SetEdgeInsets(32, 0, 6, 0);
  count->SetAlignment(engine::TextAnchor::MiddleCenter);
  count->SetFontSize(48);
  count->SetFontStyle(engine::FontStyle::Bold);
  count->SetParent(*this);

  // Must come after count is created, as it writes into it.
  UpdateCurrency();
}

void CurrencyElement::UpdateCurrency() { UpdateCurrency(User::only().currency); }

void CurrencyElement::UpdateCurrency(int32_t value) { count->SetText(GetCurrencyText(value)); }

// Division drops the remainder: 100000 is shown in full, 100001 as 100K, 100000000 as 100000K and
// 100000001 as 100M.
std::string CurrencyElement::GetCurrencyText(int32_t value) {
  if (value <= 100'000) return std::to_string(value);
  if (value <= 100'000'000) return std::to_string(value / 1'000) + "K";
  return std::to_string(value / 1'000'000) + "M";
}

}  // namespace app
