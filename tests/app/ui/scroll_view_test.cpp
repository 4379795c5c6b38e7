// Scroll views: content anchoring by axis, bar visibility, and pull-to-load with its lock.
#include <gtest/gtest.h>

#include <functional>

#include "app/ui/scroll_view_element.h"
#include "tests/app/ui/widget_scene_fixture.h"

using namespace app;

namespace {

// A vertical list 600 x 1000 at the canvas centre with content 3000 high.
class ScrollViewTest : public widgettest::WidgetSceneTest {
 protected:
  void SetUp() override {
    WidgetSceneTest::SetUp();
    view = std::make_shared<ScrollViewElement>("List");
    view->SetSize({600, 1000});
    view->SetHorizontal(false);
    view->SetParent(*scene->canvas);
    view->content->SetSize({0, 3000});
    view->SetLoadMoreAction([this](std::function<void()> done) {
      ++more;
      pendingMore = done;
    });
    view->SetLoadNewAction([this](std::function<void()> done) {
      ++fresh;
      pendingNew = done;
    });
    Frame();
  }
  // Ends a drag with the content's bottom `below` units below the viewport's bottom.
  void EndDragAt(float below) {
    view->content->rectTransform().SetAnchoredPosition({0, 2000 - below});
    engine::PointerEventData e;
    view->scrollRect->OnBeginDrag(e);
    view->scrollRect->OnEndDrag(e);
  }
  std::shared_ptr<ScrollViewElement> view;
  int more = 0, fresh = 0;
  std::function<void()> pendingMore, pendingNew;
};

TEST_F(ScrollViewTest, LoadMoreNearTheEndOnceUntilItCompletes) {
  struct Case {
    float below;  // content bottom below the viewport bottom
    int more;
  } cases[] = {{60, 0}, {40, 1}, {-40, 1}};
  for (auto& c : cases) {
    more = 0;
    EndDragAt(c.below);
    EXPECT_EQ(more, c.more) << c.below;
    if (pendingMore) pendingMore();
    pendingMore = nullptr;
  }
  // While a load runs, further drags ask for nothing, also not for new rows.
  EndDragAt(40);
  EXPECT_TRUE(view->scrollRect->isLoadingMore);
  EndDragAt(40);
  view->content->rectTransform().SetAnchoredPosition({0, -60});
  engine::PointerEventData e;
  view->scrollRect->OnEndDrag(e);
  EXPECT_EQ(more, 2);
  EXPECT_EQ(fresh, 0);
  pendingMore();
  pendingMore();  // a second call changes nothing
  EXPECT_FALSE(view->scrollRect->isLoadingMore);
  EndDragAt(40);
  EXPECT_EQ(more, 3);
}

TEST_F(ScrollViewTest, LoadNewWhenPulledPastTheStart) {
  struct Case {
    float pulled;  // content top below the viewport top
    int fresh;
  } cases[] = {{40, 0}, {60, 1}};
  for (auto& c : cases) {
    fresh = 0;
    view->content->rectTransform().SetAnchoredPosition({0, -c.pulled});
    engine::PointerEventData e;
    view->scrollRect->OnEndDrag(e);
    EXPECT_EQ(fresh, c.fresh) << c.pulled;  // p = 1.02 and 1.03
    if (pendingNew) pendingNew();
  }
}

TEST_F(ScrollViewTest, ARealDragToTheEndAsksForMore) {
  view->scrollRect->SetVerticalNormalizedPosition(0.01f);
  Frame();
  Down({0, 0});
  for (int i = 1; i <= 10; ++i) Move({0, 20.0f * i});
  Up({0, 200});
  EXPECT_EQ(more, 1);
  Frame(60);  // the spring brings the end back into place
  EXPECT_NEAR(view->scrollRect->verticalNormalizedPosition(), 0, 1e-3);
}

TEST_F(ScrollViewTest, AShortListAsksForMoreAfterEveryUpwardDrag) {
  view->content->SetSize({0, 400});
  Frame();
  EndDragAt(0);  // pushed up: below the start
  view->content->rectTransform().SetAnchoredPosition({0, 30});
  engine::PointerEventData e;
  view->scrollRect->OnEndDrag(e);
  EXPECT_GE(more, 1);
}

TEST_F(ScrollViewTest, ContentAnchorsFollowTheAxes) {
  auto v = std::make_shared<ScrollViewElement>("V");
  v->SetHorizontal(false);
  auto& rt = v->content->rectTransform();
  EXPECT_EQ(rt.anchorMin(), (engine::Vec2{0, 1}));
  EXPECT_EQ(rt.anchorMax(), (engine::Vec2{1, 1}));
  EXPECT_EQ(rt.pivot(), (engine::Vec2{0.5f, 1}));
  EXPECT_EQ(rt.sizeDelta(), (engine::Vec2{0, 0}));
  EXPECT_EQ(v->scrollRect->horizontalScrollbarVisibility, engine::ScrollRect::ScrollbarVisibility::Permanent);
  v->SetVertical(false);
  v->SetHorizontal(true);
  EXPECT_EQ(rt.anchorMin(), (engine::Vec2{0, 0}));
  EXPECT_EQ(rt.anchorMax(), (engine::Vec2{0, 1}));
  EXPECT_EQ(rt.pivot(), (engine::Vec2{0, 0.5f}));
  EXPECT_FALSE(v->viewportMask->showMaskGraphic);
}

TEST_F(ScrollViewTest, HiddenVerticalBarNeverShowsButScrollingWorks) {
  Frame();
  EXPECT_TRUE(view->scrollbarVertical->gameObject->activeSelf());
  EXPECT_FALSE(view->scrollbarHorizontal->gameObject->activeSelf());  // its axis is off
  view->SetShowVerticalBar(false);
  Frame();
  EXPECT_FALSE(view->scrollbarVertical->handle->gameObject->activeInHierarchy());
  Down({0, 0});
  for (int i = 1; i <= 5; ++i) Move({0, 40.0f * i});
  Up({0, 200});
  EXPECT_GT(view->content->rectTransform().anchoredPosition().y, 150);
  EXPECT_FALSE(view->scrollbarVertical->handle->gameObject->activeInHierarchy());
}

}  // namespace
