#pragma once
// One gift card in the shop's grid: the card's picture with its face value, and the buy
// button showing what it costs in gems.
#include <memory>
#include <string>

#include "app/net/records.h"
#include "app/ui/button_element.h"
#include "app/ui/image_element.h"
#include "app/ui/text_element.h"

namespace app {

class ShopElement : public ImageElement {
 public:
  explicit ShopElement(const ShopCard& card);

  std::shared_ptr<TextElement> title;
  std::shared_ptr<TextElement> shadowTitle;
  std::shared_ptr<ButtonElement> buyButton;
  std::shared_ptr<TextElement> cost;

  // The buy button's taps.
  ButtonElement::MyButtonClickEvent& onClick() { return buyButton->onClick(); }

  // Pictures by the card's brand.
  static std::string ShopCardName(const ShopCard& card);
  static std::string ShopButtonName(const ShopCard& card);
  // A cost as the buy button shows it: above 9 999 999 in thousands with "K".
  static std::string CostText(int32_t cost);
  // "USD $10".
  static std::string TitleText(const ShopCard& card);
};

}  // namespace app
