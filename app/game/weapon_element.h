#pragma once
// One tile of the knife grid: a rounded background, the knife turned on its diagonal and the
// selection frame over it. The tile is drawn by these three alone (the button has no picture
// of its own), and a tap on any of them reaches the button.
#include <memory>

#include "app/ui/button_element.h"
#include "app/ui/image_element.h"
#include "app/ui/radius_image_element.h"

namespace app {

class WeaponElement : public ButtonElement {
 public:
  explicit WeaponElement(int32_t index);

  static std::string Picture(int32_t index);
  // Knife 0 always; any other once the player owns it.
  static bool IsAvailable(int32_t index);

  int32_t mIndex;
  std::shared_ptr<RadiusImageElement> bg;
  std::shared_ptr<ImageElement> weapon;
  std::shared_ptr<ImageElement> fg;

  // Colours the tile for the current choice; `selected` is the tile last tapped.
  void UpdateState(bool selected);
};

}  // namespace app
