#pragma once
// The gift-card shop: the cards of one region in two columns, the region picker, the winners
// ticker and the player's own redemption history. A card the player cannot afford may lead,
// once a day, to the lucky-number game instead.
#include <memory>
#include <string>
#include <vector>

#include "app/frame/my_scene.h"
#include "app/net/records.h"
#include "app/shop/roll_element.h"
#include "app/shop/shop_element.h"
#include "app/ui/layout_element.h"
#include "app/ui/scroll_view_element.h"
#include "app/ui/text_element.h"

namespace app {

class ShopScene : public MyScene {
 public:
  static constexpr const char* kSceneName = "ShopScene";
  static constexpr const char* kFirstArea = "United States";
  static constexpr float kRowHeight = 549 + 90;

  std::shared_ptr<ScrollViewElement> scrollView;
  std::shared_ptr<TextElement> currentNation;
  std::shared_ptr<LayoutElement> areasLayout;
  std::shared_ptr<RollElement> rollElement;
  std::shared_ptr<ButtonElement> cardListButton;
  std::vector<std::shared_ptr<ShopElement>> cards;  // the grid's cells, in order

  void LoadUI() override;
  void OnStart() override;
  void BackTap() override;

  void ChangeArea(const std::string& area);
  void ArrowTap();
  void SetupCards(const std::vector<ShopCard>& list);
  void CardTap(const ShopCard& card);
  void CardListTap();

  // A card as the log names it (no player data in it).
  static std::string CardLogText(const ShopCard& card);

 private:
  void BuildAreas();
  std::string mRequestedArea;
};

}  // namespace app
