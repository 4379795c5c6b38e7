#pragma once
// "Confirm Number": the stake on each chosen number, one number at a time. The input and the
// slider show the number's whole stake (placed before + new); only the new part is kept, and
// "OK" hands the new parts to the scene.
#include <functional>
#include <map>
#include <memory>

#include "app/frame/my_window_element.h"
#include "app/prizes/number_element.h"
#include "app/ui/input_field_element.h"
#include "app/ui/scroll_view_element.h"
#include "app/ui/slider_element.h"

namespace app {

using Stakes = std::map<int32_t, int32_t>;  // number -> gems

class BettingWindow : public MyWindowElement {
 public:
  static constexpr int64_t kMinStake = 100;
  static constexpr int64_t kMaxStake = 1000000;  // per number, placed and new together

  BettingWindow(const Stakes& willBettings, std::shared_ptr<Stakes> didBettings);

  std::shared_ptr<Stakes> mDidBettings;
  Stakes mWillBettings;
  int32_t mCurrentNumber = 0;
  std::function<void(const Stakes&)> okAction;
  std::shared_ptr<ScrollViewElement> numberScroll;
  std::map<int32_t, std::shared_ptr<NumberElement>> numberElements;
  std::shared_ptr<InputFieldElement> input;
  std::shared_ptr<SliderElement> slider;
  std::shared_ptr<ButtonElement> okButton;

  void OkTap();
  void ChangeCurrentNumber(int32_t number);
  // Whether a whole stake of `currency` on `number` may be placed.
  bool InputCurrencyTextIsSafe(int32_t number, int64_t currency) const;
  void UpdateScrollViewContent();
  void UpdateNumbers();

  // What the player can do with the controls (also driven by tests).
  void SliderMoved(float value);
  void InputChanged(const std::string& text);
  void InputEnded(const std::string& text);

 private:
  int64_t Did(int32_t number) const;
  int64_t Others(int32_t number) const;  // new stakes on every other number
  void ShowStake(int64_t stake);
};

}  // namespace app
