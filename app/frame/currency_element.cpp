#include "app/frame/currency_element.h"

#include "app/frame/currency_behaviour.h"
#include "app/net/user.h"

namespace app {

std::shared_ptr<CurrencyElement> CurrencyElement::Create(engine::Node* parent) {
  std::shared_ptr<CurrencyElement> e(new CurrencyElement());
  e->mNode = engine::Node::Create("Currency Indicator");
  if (parent) e->mNode->SetParent(parent);
  e->mNode->rectTransform();
  e->mNode->Attach(e);  // the element lives as long as its node
  e->behaviour = e->mNode->AddComponent<CurrencyBehaviour>();
  e->behaviour->SetElement(e.get());
  e->UpdateCurrency();
  return e;
}

void CurrencyElement::UpdateCurrency() { UpdateCurrency(User::only().currency); }

void CurrencyElement::UpdateCurrency(int32_t currency) { mCountText = GetCurrencyText(currency); }

std::string CurrencyElement::GetCurrencyText(int32_t currency) {
  if (currency <= 100'000) return std::to_string(currency);
  if (currency <= 100'000'000) return std::to_string(currency / 1'000) + "K";
  return std::to_string(currency / 1'000'000) + "M";
}

}  // namespace app
