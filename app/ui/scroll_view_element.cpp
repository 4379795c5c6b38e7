/*
 * Assembles a scroll view from a scroll component, a masked viewport, a content node and two
 * scroll bars. The constructor builds the parts first and connects them to the scroll component
 * last. Afterwards the enabled axes decide how the content is anchored: changing an axis goes
 * through UpdateContentAnchor, which rewrites the visibility mode of both bars as well. Choose the
 * axes first and the bar display after that, or the choice of bars is overwritten.
 */
#include "app/ui/scroll_view_element.h"

#include "app/ui/default.h"

namespace app {

using Visibility = engine::ScrollRect::ScrollbarVisibility;

ScrollViewElement::ScrollViewElement(const std::string& id) : RootElement(id) {
  scrollRect = AddComponent<MyScrollRect>();
  scrollRect->horizontalScrollbarVisibility = Visibility::AutoHide;
  scrollRect->verticalScrollbarVisibility = Visibility::AutoHide;

  viewport = std::make_shared<ImageElement>("Viewport");
  viewport->SetAnchor({0, 0}, {1, 1});
  viewport->SetEdgeInsets(0, 0, 0, 0);
  viewport->SetParent(*this);
  viewport->image->SetType(engine::Image::Type::Sliced);
  viewport->image->SetFillCenter(true);
  viewport->image->SetPixelsPerUnitMultiplier(static_cast<float>(ElementDefault::scale));
  viewportMask = viewport->AddComponent<engine::Mask>();
  // The viewport's image still shapes the clipping but is not drawn itself.
  viewportMask->showMaskGraphic = false;

  content = std::make_shared<RootElement>("Content");
  // Needs both scrollRect and content to exist, as it reads the axes from one and anchors the
  // other.
  UpdateContentAnchor();
  // The content goes under the viewport so that the mask clips it; the bars are parented to this
  // element and stay outside the mask.
  content->SetParent(*viewport);

  const float bar = 44.0f * ElementDefault::scale;
  scrollbarHorizontal = std::make_shared<ScrollbarElement>("Scrollbar Horizontal");
  scrollbarHorizontal->SetAnchor({0, 0}, {1, 0});
  scrollbarHorizontal->SetPivot({0.5f, 0});
  scrollbarHorizontal->SetSize({0, bar});
  scrollbarHorizontal->SetEdgeInsets(0, 0, 0, 0);
  scrollbarHorizontal->SetDirection(engine::Scrollbar::Direction::LeftToRight);
  scrollbarHorizontal->SetParent(*this);

  scrollbarVertical = std::make_shared<ScrollbarElement>("Scrollbar Vertical");
  scrollbarVertical->SetAnchor({1, 0}, {1, 1});
  scrollbarVertical->SetPivot({1, 0.5f});
  scrollbarVertical->SetSize({bar, 0});
  scrollbarVertical->SetEdgeInsets(0, 0, 0, 0);
  scrollbarVertical->SetDirection(engine::Scrollbar::Direction::BottomToTop);
  scrollbarVertical->SetParent(*this);

  // The scroll component takes nodes and scrollbar components made above, so this wiring has to
  // follow their creation.
  scrollRect->SetViewport(viewport->gameObject.get());
  scrollRect->SetContent(content->gameObject.get());
  scrollRect->SetHorizontalScrollbar(scrollbarHorizontal->scrollbar);
  scrollRect->SetVerticalScrollbar(scrollbarVertical->scrollbar);
}

engine::VerticalLayoutGroup* ScrollViewElement::AddContentColumn() {
  // Adds a group without looking for an existing one, so call this once per view.
  auto* group = content->AddComponent<engine::VerticalLayoutGroup>();
  group->childAlignment = engine::TextAnchor::UpperCenter;
  group->childControlWidth = group->childControlHeight = false;
  // Scale counts towards the space a child takes: one 100 high at scale 0.5 occupies 50.
  group->childScaleWidth = group->childScaleHeight = true;
  group->childForceExpandWidth = group->childForceExpandHeight = false;
  return group;
}

void ScrollViewElement::UpdateContentAnchor() {
  bool h = scrollRect->horizontal, v = scrollRect->vertical;
  // With both axes on, or both off, the pivot is left as it was; only the single-axis cases set
  // it.
  if (h && v) {
    content->SetAnchor({0.5f, 0.5f}, {0.5f, 0.5f});
    scrollRect->horizontalScrollbarVisibility = Visibility::AutoHide;
    scrollRect->verticalScrollbarVisibility = Visibility::AutoHide;
  } else if (h) {
    // Pinned to the left edge at full height. With the pivot on that edge, a wider content grows
    // to the right and its start stays in place.
    content->SetAnchor({0, 0}, {0, 1});
    content->SetPivot({0, 0.5f});
    scrollRect->horizontalScrollbarVisibility = Visibility::AutoHide;
    scrollRect->verticalScrollbarVisibility = Visibility::Permanent;
  } else if (v) {
    // Pinned to the top edge at full width, with the pivot at the top, so rows added to the
    // content extend it downwards.
    content->SetAnchor({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    scrollRect->horizontalScrollbarVisibility = Visibility::Permanent;
    scrollRect->verticalScrollbarVisibility = Visibility::AutoHide;
  } else {
    content->SetAnchor({0, 0}, {1, 1});
    scrollRect->horizontalScrollbarVisibility = Visibility::Permanent;
    scrollRect->verticalScrollbarVisibility = Visibility::Permanent;
  }
  // Offsets are measured from the anchors, so they are cleared after the anchors change. This also
  // drops any size or scroll position the content had.
  content->SetEdgeInsets(0, 0, 0, 0);
}

void ScrollViewElement::SetHorizontal(bool enabled) {
  scrollRect->horizontal = enabled;
  UpdateContentAnchor();
}

void ScrollViewElement::SetVertical(bool enabled) {
  scrollRect->vertical = enabled;
  UpdateContentAnchor();
}

void ScrollViewElement::SetShowHorizontalBar(bool show) {
  // Writes the same field as UpdateContentAnchor, so a later SetHorizontal or SetVertical replaces
  // this mode but leaves the handle's active state alone.
  scrollRect->horizontalScrollbarVisibility = show ? Visibility::AutoHide : Visibility::Permanent;
  scrollbarHorizontal->handle->SetActive(show);
}

void ScrollViewElement::SetShowVerticalBar(bool show) {
  scrollRect->verticalScrollbarVisibility = show ? Visibility::AutoHide : Visibility::Permanent;
  // Only the handle is switched, not the bar's own node.
  scrollbarVertical->handle->SetActive(show);
}

}  // namespace app
