#pragma once
// What the prize scenes ask of rooms beside or above them, filled at start-up by the app
// (the prizes room does not include the notices room).
#include <functional>

#include "app/net/records.h"

namespace app {

struct PrizeHooks {
  // Shows one server message in its window (the betting scene's lucky-number result).
  static inline std::function<void(const Message&)> showMessage;
};

}  // namespace app
