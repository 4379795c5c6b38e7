/*
 * Builds one lottery card as a small node tree in its constructor: a sprite picked by the card's
 * index, and a scaled-down text node holding the amount.
 */
#include "app/prizes/lottery_element.h"

namespace app {

LotteryElement::LotteryElement(int32_t index, std::optional<int32_t> count)
    : RootElement("Card_" + std::to_string(index)) {
  AddComponent<engine::SortingGroup>();
  card = std::make_shared<SpriteElement>("Card_" + std::to_string(index));
  card->SetSpriteName("Textures/LotteryScene/card_" + std::to_string(index));
  card->SetParent(*this);

  textHolder = std::make_shared<RootElement>("Text");
  textHolder->SetLocalPosition(engine::Vec3{0, -1.3f, 0});
  textHolder->SetLocalScale({0.1f, 0.1f, 1});
  textHolder->SetParent(*this);
  textMesh = textHolder->AddComponent<engine::TextMesh>();
  textMesh->alignment = engine::TextAnchor::MiddleCenter;
  textMesh->anchor = engine::TextAnchor::UpperCenter;
  textMesh->fontSize = 72;
  textMesh->fontStyle = engine::FontStyle::Bold;
  // A missing amount gives an empty string, while an amount of 0 still shows as "0".
  textMesh->text = count ? std::to_string(*count) : "";
}

}  // namespace app
