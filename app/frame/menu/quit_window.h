#pragma once
// Asks before leaving: a title over YES and NO; the caller says what each does.
#include <functional>
#include <memory>
#include <string>

#include "app/frame/my_window_element.h"

namespace app {

class QuitWindow : public MyWindowElement {
 public:
  static constexpr const char* kId = "Quit Window";
  explicit QuitWindow(const std::string& titleText);

  std::shared_ptr<LayoutElement> buttonsLayout;
  std::shared_ptr<ButtonElement> okButton;
  std::shared_ptr<ButtonElement> cancelButton;
  std::function<void()> okAction;
  std::function<void()> cancelAction;
};

}  // namespace app
