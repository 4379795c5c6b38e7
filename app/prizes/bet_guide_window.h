#pragma once
// How the lucky-number game is played, in rich text in the device's language (English,
// Portuguese or Indonesian; English for any other), with the multiplier picture set into the
// blank lines under the title.
#include <map>
#include <memory>
#include <string>

#include "app/frame/my_window_element.h"
#include "app/ui/scroll_view_element.h"

namespace app {

class BetGuideWindow : public MyWindowElement {
 public:
  BetGuideWindow();
  std::map<std::string, std::string> mLangDescs;
  std::shared_ptr<ScrollViewElement> scrollView;
  std::shared_ptr<TextElement> desc;
  std::shared_ptr<ImageElement> mul;
  // The language shown: the system language when there is a guide in it, else "English".
  std::string language;
};

}  // namespace app
