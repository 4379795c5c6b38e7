#pragma once
// A few lines of feedback for the team; SUBMIT is on exactly while there is text.
#include <memory>

#include "app/frame/my_window_element.h"
#include "app/ui/input_field_element.h"

namespace app {

class FeedbackWindow : public MyWindowElement {
 public:
  static constexpr const char* kId = "FeedbackWindow";
  FeedbackWindow();

  std::shared_ptr<InputFieldElement> inputField;
  std::shared_ptr<ButtonElement> submit;
  bool mLockButtons = false;

  void SubmitTap();
};

}  // namespace app
