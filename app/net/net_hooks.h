#pragma once
// What net tells the rooms above it. Net shows nothing and knows no scene: the frame fills
// these when it makes the global node, and an empty hook does nothing.
#include <functional>
#include <string>

#include "app/platform/engine.h"

namespace app {

struct NetHooks {
  // A balance update asked for the badges to count to the new balance.
  static inline std::function<void()> balanceChanged;
  // A failed request carried this error code from the server.
  static inline std::function<void(const std::string& code)> errorCode;
  // The process-wide task host that outlives every screen (reports ride on it); null when
  // there is none yet.
  static inline std::function<engine::Component*()> taskHost;

  static void BalanceChanged() {
    if (balanceChanged) balanceChanged();
  }
  static void ErrorCode(const std::string& code) {
    if (errorCode) errorCode(code);
  }
  static engine::Component* TaskHost() { return taskHost ? taskHost() : nullptr; }
};

}  // namespace app
