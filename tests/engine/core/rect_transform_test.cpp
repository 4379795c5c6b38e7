/*
 * Pins down how anchors, pivot, offsets and size turn into a rectangle's place in its parent,
 * mostly with numbers worked out by hand. Anchors are fractions of the parent's rectangle, the
 * anchored position is the pivot's distance from the anchor, and the local position is the pivot's
 * place in the parent's frame. Changing the parent therefore moves the local position while the
 * anchored one stays.
 */
#include "engine/core/rect_transform.h"

#include "engine/core/node.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

class RectTransformTest : public enginetest::EngineTest {
 protected:
  // A 1125 x 2436 parent with its pivot in the middle, like a canvas.
  NodePtr MakeCanvas() {
    // The default pivot is the middle, so the canvas rectangle runs from -562.5 to 562.5 across
    // and from -1218 to 1218 up.
    auto c = Node::Create("Canvas");
    c->rectTransform().SetSizeDelta({1125, 2436});
    return c;
  }
  // A rectangle's lower-left corner in the parent's frame, measured from the parent's
  // lower-left corner.
  static Vec2 CornerFromParentLowerLeft(Node& n) {
    Rect parent = n.rectTransform().ParentRect();
    Vec3 p = n.localPosition();
    Rect r = n.rectTransform().rect();
    // The local position is the pivot, r.x and r.y lead from it to the corner, and subtracting the
    // parent's corner moves the origin there. For an element 60 right of the left edge with its
    // pivot on its own left side: -502.5 + 0 + 562.5 = 60.
    return {p.x + r.x - parent.x, p.y + r.y - parent.y};
  }
};

TEST_F(RectTransformTest, TopLeftAnchoredElementLandsAtItsOffsetAfterParenting) {
  auto canvas = MakeCanvas();
  auto e = Node::Create("E");
  auto& rt = e->rectTransform();
  rt.SetAnchorMin({0, 1});
  rt.SetAnchorMax({0, 1});
  rt.SetPivot({0, 1});
  rt.SetSizeDelta({200, 100});
  e->SetLocalPosition({60, -60, 0});  // before parenting: the anchored position
  e->SetParent(canvas.get());
  Vec2 ll = CornerFromParentLowerLeft(*e);
  EXPECT_FLOAT_EQ(ll.x, 60);
  EXPECT_FLOAT_EQ(ll.y + 100, 2436 - 60);  // upper edge 60 below the top
  EXPECT_EQ(rt.anchoredPosition(), (Vec2{60, -60}));
}

TEST_F(RectTransformTest, EdgeInsetsOnAStretchedElement) {
  auto canvas = MakeCanvas();
  auto e = Node::Create("E");
  e->SetParent(canvas.get());
  auto& rt = e->rectTransform();
  rt.SetAnchorMin({0, 0});
  rt.SetAnchorMax({1, 1});
  rt.SetOffsetMin({10, 20});
  rt.SetOffsetMax({-30, -40});
  Vec2 ll = CornerFromParentLowerLeft(*e);
  EXPECT_FLOAT_EQ(ll.x, 10);
  EXPECT_FLOAT_EQ(ll.y, 20);
  EXPECT_FLOAT_EQ(rt.rect().width, 1085);
  EXPECT_FLOAT_EQ(rt.rect().height, 2376);
  // Size delta is offset max minus offset min: -30 - 10 = -40 and -40 - 20 = -60. Added to the
  // parent's 1125 x 2436 it gives 1085 x 2376.
  EXPECT_EQ(rt.sizeDelta(), (Vec2{-40, -60}));
}

// Moving one corner has to change both size and anchored position. In the first case the corners
// start at (-38, -16) and (62, 84); setting the minimum to (-20, -10) makes the size 82 x 94 and
// the position (21, 37), with the maximum still at (62, 84).
TEST_F(RectTransformTest, OffsetSettersKeepTheOppositeCorner) {
  struct Case {
    Vec2 pivot;
    bool setMin;
    Vec2 value;
  };
  for (Case c : {Case{{0.5f, 0.5f}, true, {-20, -10}}, Case{{0, 1}, true, {5, 7}},
                 Case{{0.5f, 0.5f}, false, {80, 90}}, Case{{1, 0}, false, {-3, 4}}}) {
    auto e = Node::Create("E");
    auto& rt = e->rectTransform();
    rt.SetPivot(c.pivot);
    rt.SetAnchoredPosition({12, 34});
    Vec2 keptMax = rt.offsetMax(), keptMin = rt.offsetMin();
    if (c.setMin) {
      rt.SetOffsetMin(c.value);
      EXPECT_EQ(rt.offsetMin(), c.value);
      EXPECT_EQ(rt.offsetMax(), keptMax);
    } else {
      rt.SetOffsetMax(c.value);
      EXPECT_EQ(rt.offsetMax(), c.value);
      EXPECT_EQ(rt.offsetMin(), keptMin);
    }
  }
}

TEST_F(RectTransformTest, ReparentingKeepsLocalSettingsNotTheWorldPlace) {
  auto a = MakeCanvas();
  auto b = Node::Create("Small");
  b->rectTransform().SetSizeDelta({100, 100});
  auto e = Node::Create("E");
  auto& rt = e->rectTransform();
  rt.SetAnchorMin({1, 1});
  rt.SetAnchorMax({1, 1});
  rt.SetAnchoredPosition({-10, -10});
  e->SetLocalScale({2, 2, 1});
  e->SetLocalEulerAngles({0, 0, 30});
  e->SetParent(a.get());
  EXPECT_FLOAT_EQ(e->localPosition().x, 1125 / 2.0f - 10);
  e->SetParent(b.get());
  EXPECT_EQ(rt.anchoredPosition(), (Vec2{-10, -10}));
  // The upper-right anchor of a 100-wide parent is 50 from its middle, so the same offset of -10
  // now gives 40 instead of 552.5.
  EXPECT_FLOAT_EQ(e->localPosition().x, 50 - 10);
  EXPECT_EQ(e->localScale(), (Vec3{2, 2, 1}));
  EXPECT_EQ(e->localEulerAngles().z, 30);
}

TEST_F(RectTransformTest, LocalPositionSetsTheAnchoredPositionAndZ) {
  auto canvas = MakeCanvas();
  auto e = Node::Create("E");
  e->SetParent(canvas.get());
  auto& rt = e->rectTransform();
  rt.SetAnchorMin({0, 0});
  rt.SetAnchorMax({0, 0});
  e->SetLocalPosition({0, 0, 5});
  // Local (0, 0) is the middle of the canvas, half its size away from the lower-left anchor.
  EXPECT_EQ(rt.anchoredPosition(), (Vec2{1125 / 2.0f, 2436 / 2.0f}));
  EXPECT_EQ(e->localPosition().z, 5);
  auto top = Node::Create("Top");
  top->rectTransform();
  top->SetLocalPosition({7, 8, 0});
  EXPECT_EQ(top->rectTransform().anchoredPosition(), (Vec2{7, 8})) << "no parent: size-0 parent";
}

// Other tests here lean on these defaults: the canvas on the middle pivot, the offset cases on the
// 100 x 100 size.
TEST_F(RectTransformTest, NewRectangleDefaults) {
  auto e = Node::Create("E");
  auto& rt = e->rectTransform();
  EXPECT_EQ(rt.anchorMin(), (Vec2{0.5f, 0.5f}));
  EXPECT_EQ(rt.anchorMax(), (Vec2{0.5f, 0.5f}));
  EXPECT_EQ(rt.pivot(), (Vec2{0.5f, 0.5f}));
  EXPECT_EQ(rt.sizeDelta(), (Vec2{100, 100}));
  EXPECT_EQ(rt.anchoredPosition(), (Vec2{0, 0}));
}

TEST_F(RectTransformTest, WorldMatrixComposesScaleRotationAndPosition) {
  auto p = Node::Create("P");
  p->SetLocalPosition({10, 0, 0});
  p->SetLocalEulerAngles({0, 0, 90});
  auto c = Node::Create("C");
  c->SetParent(p.get());
  c->SetLocalPosition({1, 0, 0});
  Vec3 w = c->WorldPosition();
  // The parent's 90 degree turn takes (1, 0) to (0, 1), and its position then adds 10 to x.
  EXPECT_NEAR(w.x, 10, 1e-5);
  EXPECT_NEAR(w.y, 1, 1e-5);
  // The world point is converted back into the parent's turned frame; the inherited rotation
  // stays.
  c->SetWorldPosition({0, 0, 0});
  EXPECT_NEAR(c->WorldPosition().x, 0, 1e-5);
  EXPECT_NEAR(c->WorldRotationZ(), 90, 1e-5);
}

}  // namespace
