#pragma once
// The winners ticker: one line of recent gift-card winners moving right to left, one entry
// after another in a loop, with "More" opening the full list.
#include <functional>
#include <memory>
#include <vector>

#include "app/net/records.h"
#include "app/ui/button_element.h"
#include "app/ui/image_element.h"
#include "app/ui/text_element.h"

namespace app {

// Moves its text one unit left every frame (a speed per frame, not per second); once the text
// is well past the left edge it runs nextAction and comes back in from the right.
class RollTextBehaviour : public engine::Component {
 public:
  float rollWidth = 0;
  std::function<void()> nextAction;
  void OnUpdate() override;
};

class RollElement : public ImageElement {
 public:
  explicit RollElement(const std::string& id);

  std::shared_ptr<RootElement> roll;  // the clipped area the text moves in
  std::shared_ptr<ButtonElement> more;
  std::shared_ptr<TextElement> rollText;  // made by the first PlayRoll, then reused
  std::vector<Redeem> rollItems;
  int32_t rollIndex = 0;

  // Fetches the most recent winners and starts the ticker; a failed or empty answer leaves it empty.
  void StartRoll();
  void RollRedeems(const std::vector<Redeem>& redeems);
  void PlayRoll();
  void MoreTap();

  // "Ann had redeemed $10".
  static std::string EntryText(const Redeem& redeem);
};

}  // namespace app
