#pragma once
// The balance badge, "Currency Indicator": a rounded bar with the gem picture and the balance,
// counted up or down by its CurrencyBehaviour when the server reports a new balance.
#include <cstdint>
#include <memory>
#include <string>

#include "app/ui/image_element.h"
#include "app/ui/radius_image_element.h"
#include "app/ui/root_element.h"
#include "app/ui/text_element.h"

namespace app {

class CurrencyBehaviour;

class CurrencyElement : public RootElement {
 public:
  // Use std::make_shared: the badge shows User::only().currency from the start.
  CurrencyElement();

  CurrencyBehaviour* behaviour = nullptr;
  std::shared_ptr<RadiusImageElement> bg;
  std::shared_ptr<ImageElement> currency;
  std::shared_ptr<TextElement> count;

  // Shows User::only().currency now / shows `currency` now.
  void UpdateCurrency();
  void UpdateCurrency(int32_t currency);
  static std::string GetCurrencyText(int32_t currency);
};

}  // namespace app
