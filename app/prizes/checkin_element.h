#pragma once
// One day of the check-in cycle: its picture by state (collected, today, to come; the seventh
// day has pictures of its own), the day's word at the top and its amount at the bottom.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/ui/image_element.h"
#include "app/ui/text_element.h"

namespace app {

class CheckinElement : public ImageElement {
 public:
  enum class State { Past, Today, Future };
  static constexpr int32_t kDays = 7;

  // Day `index` (0 to 6) of the cycle with `checkinDays` days already collected.
  explicit CheckinElement(int32_t index);

  static State StateOf(int32_t index, int32_t checkinDays);
  static std::string Sprite(int32_t index, State state);
  // The amount the status gives for day `index`; none when the status has no such day.
  static std::optional<int32_t> AmountOf(int32_t index);

  int32_t index;
  State state;
  std::shared_ptr<TextElement> title;
  std::shared_ptr<TextElement> count;
};

}  // namespace app
