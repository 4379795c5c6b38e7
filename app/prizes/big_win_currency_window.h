#pragma once
// The currency win of the slot machine: "+" and the amount over the big-win picture. The
// balance is refreshed only when the player closes it (tapAction).
#include <functional>
#include <memory>

#include "app/frame/window_element.h"
#include "app/ui/button_element.h"
#include "app/ui/text_element.h"

namespace app {

class BigWinCurrencyWindow : public WindowElement {
 public:
  explicit BigWinCurrencyWindow(int32_t num);
  std::function<void()> tapAction;
  std::shared_ptr<ImageElement> picture;
  std::shared_ptr<TextElement> count;
  std::shared_ptr<ButtonElement> close;
  void CloseTap();
};

}  // namespace app
