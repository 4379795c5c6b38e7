#pragma once
// One server message in a framed window: its title, its text in a scroll view, the reward
// it carries, and OK. The window fits its height to the text once the text is laid out.
#include <functional>
#include <memory>

#include "app/frame/my_window_element.h"
#include "app/net/records.h"
#include "app/ui/layout_element.h"
#include "app/ui/scroll_view_element.h"

namespace app {

class MessageWindow : public MyWindowElement {
 public:
  static constexpr const char* kId = "Message Window";
  static constexpr float kWidth = 1005;

  explicit MessageWindow(const Message& message);

  std::shared_ptr<ScrollViewElement> scrollView;
  std::shared_ptr<TextElement> desc;
  std::shared_ptr<LayoutElement> currencyLayout;  // only with a reward
  std::shared_ptr<ButtonElement> ok;
  std::function<void()> okCallback;

  void OkTap();

  // The panel height for a text `textHeight` units high: 500 up to 200, text + 300 up to
  // 700, then 1000 (the text scrolls). A reward row takes 200 more, so that the text keeps
  // the same room above it.
  static float BulletinHeightFor(float textHeight, bool rewarded = false);
  bool rewarded = false;
  // Sizes the panel and the scroll content for a text of that height.
  void FitToText(float textHeight);
};

// Runs the window's fitting once, at the first frame after the layout has measured the
// text: resizeAction answers whether it could fit (false while the text is not measured yet).
class MessageWindowBehaviour : public engine::Component {
 public:
  std::function<bool()> resizeAction;
  bool didResize = false;

  void OnUpdate() override;
};

}  // namespace app
