#pragma once
// Every piece of the prize list as a card, two to a row; a drawn piece's card opens the draw
// result, any other card the piece's detail.
#include <memory>
#include <vector>

#include "app/frame/my_scene.h"
#include "app/prizes/piece_large_element.h"
#include "app/ui/layout_element.h"
#include "app/ui/scroll_view_element.h"

namespace app {

class PieceListScene : public MyScene {
 public:
  static constexpr const char* kSceneName = "PieceListScene";
  std::shared_ptr<ScrollViewElement> scrollView;
  std::shared_ptr<ImageElement> title;
  std::shared_ptr<LayoutElement> grid;
  std::vector<std::shared_ptr<PieceLargeElement>> cards;

  void LoadUI() override;
  void OnStart() override;
  void BackTap() override;
  // What a card does, by its piece's state at the time of the tap.
  void CardTap(const std::shared_ptr<Piece>& piece, const std::shared_ptr<PieceLargeElement>& card);

 private:
};

}  // namespace app
