#pragma once
// The system window of a forced update: it sends the player to the store page and is never
// closed by the app.
#include <memory>

#include "app/frame/my_window_element.h"

namespace app {

class ForceUpdateWindow : public MyWindowElement {
 public:
  ForceUpdateWindow();

  std::shared_ptr<TextElement> desc;
  std::shared_ptr<ButtonElement> update;

  void UpdateTap();
  bool IsSystemWindow() const override { return true; }
  // Stays until the app ends.
  void BackTap() override {}
  void CloseTap() override {}
};

}  // namespace app
