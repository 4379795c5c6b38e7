#pragma once
// One row of the winners list: when, who (the name as the server shortened it), and what.
#include "app/net/records.h"
#include "app/ui/root_element.h"

namespace app {

class RedeemElement : public RootElement {
 public:
  explicit RedeemElement(const Redeem& redeem);
};

}  // namespace app
