// Scroll rects driven by real drags: following the finger, inertia, the elastic spring,
// clamping, normalized positions, scroll bars and the wheel.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/scrollbar.h"
#include "tests/engine/widgets/widget_fixture.h"

using namespace engine;

namespace {

struct EndDragCounter : ScrollRect {
  int ends = 0;
  void OnEndDrag(PointerEventData& e) override {
    ScrollRect::OnEndDrag(e);
    ++ends;
  }
};

// A vertical list: viewport 600 x 1000 at the canvas centre, content 600 x 3000 anchored
// to the viewport's top edge.
class ScrollRectTest : public enginetest::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    view = Place(nullptr, "List", {0, 0}, {600, 1000});
    view->AddComponent<Graphic>();
    scroll = view->AddComponent<EndDragCounter>();
    scroll->horizontal = false;
    content = engine::Node::Create("Content").get();
    auto& rt = content->rectTransform();
    rt.SetAnchorMin({0, 1});
    rt.SetAnchorMax({1, 1});
    rt.SetPivot({0.5f, 1});
    rt.SetSizeDelta({0, 3000});
    content->SetParent(view);
    scroll->SetContent(content);
    Frame();
  }
  float Y() const { return content->rectTransform().anchoredPosition().y; }
  Node* view = nullptr;
  Node* content = nullptr;
  EndDragCounter* scroll = nullptr;
};

TEST_F(ScrollRectTest, ContentFollowsTheFingerAndKeepsGoingAfterRelease) {
  Drag({0, 0}, {0, 300}, 10, false);
  EXPECT_NEAR(Y(), 300, 1);
  EXPECT_TRUE(scroll->dragging());
  Up({0, 300});
  EXPECT_EQ(scroll->ends, 1);
  float speed = scroll->velocity().y;
  EXPECT_GT(speed, 500);  // 300 units in 10 frames
  float before = Y();
  Frame(60);
  EXPECT_GT(Y(), before + 100);
  // After one second the deceleration rate leaves 13.5% of the speed.
  EXPECT_NEAR(scroll->velocity().y / speed, 0.135f, 0.02f);
  Frame(600);
  EXPECT_EQ(scroll->velocity().y, 0);
}

TEST_F(ScrollRectTest, ElasticEdgesGiveLessThanTheFingerAndSpringBack) {
  // Pull down at the top: the content may follow only part of the way.
  Drag({0, 0}, {0, -400});
  EXPECT_LT(Y(), -10);
  EXPECT_GT(Y(), -400 + 50);
  Frame(30);  // the spring takes about 0.1 s
  EXPECT_NEAR(Y(), 0, 1);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-3);
}

TEST_F(ScrollRectTest, MovementTypesAtTheEnds) {
  struct Case {
    ScrollRect::MovementType type;
    float after;  // position after a 400-unit pull past the top and a second of rest
  } cases[] = {{ScrollRect::MovementType::Clamped, 0}, {ScrollRect::MovementType::Unrestricted, -400}};
  for (auto& c : cases) {
    content->rectTransform().SetAnchoredPosition({0, 0});
    scroll->movementType = c.type;
    scroll->inertia = false;
    Drag({0, 0}, {0, -400});
    Frame(60);
    EXPECT_NEAR(Y(), c.after, 1) << static_cast<int>(c.type);
  }
}

TEST_F(ScrollRectTest, NormalizedPositionRunsFromTopOneToBottomZero) {
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-3);
  scroll->SetVerticalNormalizedPosition(0);
  EXPECT_NEAR(Y(), 2000, 0.5f);
  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(Y(), 1000, 0.5f);
  // Pulled past the bottom by 40 units: slightly below 0.
  content->rectTransform().SetAnchoredPosition({0, 2040});
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), -0.02f, 1e-3);
}

TEST_F(ScrollRectTest, ValueChangedReportsEachMove) {
  std::vector<Vec2> seen;
  scroll->onValueChanged().AddListener([&](Vec2 p) { seen.push_back(p); });
  Frame();
  EXPECT_TRUE(seen.empty());
  Drag({0, 0}, {0, 1000});
  ASSERT_FALSE(seen.empty());
  EXPECT_NEAR(seen.back().y, 1 - Y() / 2000, 1e-3);
}

TEST_F(ScrollRectTest, WheelScrollsWithoutPassingTheEnds) {
  Input::Push({InputEvent::Kind::Wheel, 0, Px({0, 0}), -2});  // towards the user: down the list
  Frame();
  EXPECT_NEAR(Y(), 2 * ScrollRect::kWheelStep, 0.5f);
  Input::Push({InputEvent::Kind::Wheel, 0, Px({0, 0}), 50});
  Frame();
  EXPECT_NEAR(Y(), 0, 0.5f);
}

TEST_F(ScrollRectTest, ScrollbarFollowsHidesAndDrags) {
  auto* barNode = Place(view, "Bar", {0, 0}, {40, 0});
  auto& brt = barNode->rectTransform();
  brt.SetAnchorMin({1, 0});
  brt.SetAnchorMax({1, 1});
  brt.SetPivot({1, 0.5f});
  brt.SetAnchoredPosition({0, 0});
  auto* handle = Fill(barNode, "Handle");
  auto* handleImage = handle->AddComponent<Image>();
  auto* bar = barNode->AddComponent<Scrollbar>();
  bar->SetDirection(Scrollbar::Direction::BottomToTop);
  bar->SetHandleRect(handle);
  bar->SetTargetGraphic(handleImage);
  scroll->SetVerticalScrollbar(bar);
  Frame();
  EXPECT_TRUE(barNode->activeSelf());
  EXPECT_NEAR(bar->size(), 1000.0f / 3000, 1e-3);
  EXPECT_NEAR(bar->value(), 1, 1e-3);
  EXPECT_NEAR(handle->rectTransform().anchorMax().y, 1, 1e-3);

  // Dragging the handle to the bottom scrolls to the end.
  float handleMid = 500 - 1000.0f / 3 / 2;
  Drag({280, handleMid}, {280, handleMid - 1000});
  EXPECT_NEAR(bar->value(), 0, 1e-3);
  EXPECT_NEAR(Y(), 2000, 1);

  // Content shorter than the view: the auto-hidden bar goes.
  content->rectTransform().SetSizeDelta({0, 800});
  Frame();
  EXPECT_FALSE(barNode->activeSelf());
  // A permanent bar shows exactly while its axis scrolls.
  scroll->verticalScrollbarVisibility = ScrollRect::ScrollbarVisibility::Permanent;
  Frame();
  EXPECT_TRUE(barNode->activeSelf());
  scroll->vertical = false;
  Frame();
  EXPECT_FALSE(barNode->activeSelf());
}

}  // namespace
