#pragma once
// Development scene with every widget of the toolkit on one screen ("--scene Gallery"):
// buttons in their states, rounded panels and digit tiles, a spinning loader, a list with
// pull-to-load, a slider, input fields, toasts, the logo skeleton and falling leaves.
#include <memory>

#include "app/frame/root_scene.h"
#include "app/ui/scroll_view_element.h"
#include "app/ui/skeleton_element.h"
#include "app/ui/slider_element.h"
#include "app/ui/text_element.h"

namespace app::dev {

class GalleryScene : public RootScene {
 public:
  void LoadUI() override;
  void OnStart() override;

  std::shared_ptr<ScrollViewElement> list;
  std::shared_ptr<SkeletonElement> logo;
  std::shared_ptr<SliderElement> slider;
  std::shared_ptr<TextElement> sliderValue;
  int rows = 0;

 private:
  void AddRows(int count);
  void BuildButtons();
  void BuildPanels();
  void BuildList();
  void BuildInputs();
  engine::Task LoadMoreLater(std::function<void()> done);
};

}  // namespace app::dev
