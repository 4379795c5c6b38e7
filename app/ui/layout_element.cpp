/*
 * Gives an element's node the one layout group picked by the constructor argument; the pointers to
 * the other two kinds stay null, so use the pointer that matches mLayout.
 */
#include "app/ui/layout_element.h"

namespace app {
namespace {
// Children keep their own sizes: no size control, no scale, no forced expansion.
void KeepChildSizes(engine::LinearLayoutGroup& g) {
  g.childControlWidth = g.childControlHeight = false;
  g.childScaleWidth = g.childScaleHeight = false;
  g.childForceExpandWidth = g.childForceExpandHeight = false;
}
}  // namespace

LayoutElement::LayoutElement(const std::string& id, Layout layout) : RootElement(id), mLayout(layout) {
  rectTransform();
  switch (layout) {
    case Layout::Horizontal:
      horizontalLayout = AddComponent<engine::HorizontalLayoutGroup>();
      KeepChildSizes(*horizontalLayout);
      break;
    case Layout::Vertical:
      verticalLayout = AddComponent<engine::VerticalLayoutGroup>();
      KeepChildSizes(*verticalLayout);
      break;
    // The grid keeps its component defaults, as KeepChildSizes takes only linear groups.
    case Layout::Grid:
      gridLayout = AddComponent<engine::GridLayoutGroup>();
      break;
  }
}

}  // namespace app
