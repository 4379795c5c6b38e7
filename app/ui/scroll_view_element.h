#pragma once
// A clipped area whose content is dragged with inertia and elastic edges, with optional
// scroll bars and pull-at-the-ends loading hooks for paged lists.
#include <memory>

#include "app/ui/image_element.h"
#include "app/ui/my_scroll_rect.h"
#include "app/ui/root_element.h"
#include "app/ui/scrollbar_element.h"

namespace app {

class ScrollViewElement : public RootElement {
 public:
  explicit ScrollViewElement(const std::string& id);

  MyScrollRect* scrollRect = nullptr;
  std::shared_ptr<ImageElement> viewport;
  engine::Mask* viewportMask = nullptr;
  std::shared_ptr<RootElement> content;
  std::shared_ptr<ScrollbarElement> scrollbarHorizontal;
  std::shared_ptr<ScrollbarElement> scrollbarVertical;

  // Anchors the content to suit the enabled axes and sets each bar's visibility mode.
  void UpdateContentAnchor();
  // Stacks the content's children top to bottom, centred, each at its own size and scale.
  engine::VerticalLayoutGroup* AddContentColumn();
  void SetHorizontal(bool enabled);
  void SetVertical(bool enabled);
  // true: the bar shows while the content is larger than the view; false: the bar is
  // permanent but its handle is hidden for good.
  void SetShowHorizontalBar(bool show);
  void SetShowVerticalBar(bool show);
  void SetMovementType(engine::ScrollRect::MovementType type) { scrollRect->movementType = type; }
  void SetLoadNewAction(MyScrollRect::LoadAction action) { scrollRect->loadingNewAction = std::move(action); }
  void SetLoadMoreAction(MyScrollRect::LoadAction action) { scrollRect->loadingMoreAction = std::move(action); }
};

}  // namespace app
