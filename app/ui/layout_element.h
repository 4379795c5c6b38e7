#pragma once
// An element whose node lays out its children: a horizontal or vertical line, or a grid.
#include "app/ui/root_element.h"

namespace app {

class LayoutElement : public RootElement {
 public:
  enum class Layout { Horizontal = 0, Vertical = 1, Grid = 2 };
  LayoutElement(const std::string& id, Layout layout);

  Layout mLayout;
  engine::HorizontalLayoutGroup* horizontalLayout = nullptr;
  engine::VerticalLayoutGroup* verticalLayout = nullptr;
  engine::GridLayoutGroup* gridLayout = nullptr;
};

}  // namespace app
