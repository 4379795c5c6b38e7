#pragma once
// One card of the lottery ring: its picture and, standing on it, its amount as 3-D text. The
// card and its text sort together as one, however the ring turns them.
#include <memory>

#include "app/ui/root_element.h"
#include "app/ui/sprite_element.h"

namespace app {

class LotteryElement : public RootElement {
 public:
  // No amount: a card without text (the ring always has five cards).
  LotteryElement(int32_t index, std::optional<int32_t> count);
  std::shared_ptr<SpriteElement> card;
  std::shared_ptr<RootElement> textHolder;
  engine::TextMesh* textMesh = nullptr;
};

}  // namespace app
