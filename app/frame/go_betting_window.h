#pragma once
// The invitation to the lucky-number game, offered by the main menu after a game and by the
// shop when a card is out of reach. The opener's okAction opens the betting scene (by name:
// it sits in a room above this one).
#include <functional>

#include "app/frame/my_window_element.h"

namespace app {

class GoBettingWindow : public MyWindowElement {
 public:
  enum class From : int32_t { Shop = 0, Main = 1 };

  explicit GoBettingWindow(From from);

  std::function<void()> okAction;
  std::shared_ptr<TextElement> desc;
  std::shared_ptr<ButtonElement> moreButton;

  // "MORE": the opener's action, then the window goes.
  void MoreTap();
  // The header's close button: the window goes, the refusal is reported.
  void CloseTap() override;
  From from() const { return mFrom; }

 private:
  From mFrom;
};

}  // namespace app
