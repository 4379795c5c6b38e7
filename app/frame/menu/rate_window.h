#pragma once
// Five stars; three or more send the player to the store's rating page.
#include <memory>
#include <vector>

#include "app/frame/my_window_element.h"

namespace app {

class RateWindow : public MyWindowElement {
 public:
  static constexpr const char* kId = "RateWindow";
  RateWindow();

  std::shared_ptr<LayoutElement> starsLayout;
  std::vector<std::shared_ptr<ButtonElement>> stars;

  void StarTap(int index);

 private:
  void ShowStars(int count);
};

}  // namespace app
