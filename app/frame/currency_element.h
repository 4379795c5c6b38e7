#pragma once
// The balance badge: node "Currency Indicator" with its counting behaviour.
#include <cstdint>
#include <memory>
#include <string>

#include "app/platform/engine.h"

namespace app {

class CurrencyBehaviour;

class CurrencyElement : public std::enable_shared_from_this<CurrencyElement> {
 public:
  // A badge showing the current balance, as a child of `parent` (or a top-level node).
  static std::shared_ptr<CurrencyElement> Create(engine::Node* parent = nullptr);

  // Shows User::only().currency now / shows `currency` now.
  void UpdateCurrency();
  void UpdateCurrency(int32_t currency);
  static std::string GetCurrencyText(int32_t currency);

  engine::Node& node() const { return *mNode; }
  const std::string& countText() const { return mCountText; }

  CurrencyBehaviour* behaviour = nullptr;

 private:
  CurrencyElement() = default;
  engine::NodePtr mNode;
  std::string mCountText;
};

}  // namespace app
