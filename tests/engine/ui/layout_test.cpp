/*
 * Checks where layout groups, size fitters and the canvas scaler put and size rectangles. A test
 * builds a small node tree, sets the fields of its layout components and runs a pass, either
 * directly or through a frame of the loop. The results are then read back through FromTop and
 * FromLeft, which measure from the parent's edges whatever the anchors are. A later change to a
 * child's size or active state reaches its siblings only with the next pass, so each such change
 * is followed by another one.
 */
#include "engine/ui/layout.h"

#include "engine/core/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "tests/engine/core/engine_fixture.h"

using namespace engine;

namespace {

class LayoutTest : public enginetest::EngineTest {
 protected:
  // A null parent makes the box a root. Callers hold on to the returned pointer while they use the
  // box.
  NodePtr MakeBox(const char* name, Node* parent, Vec2 size) {
    auto n = Node::Create(name);
    n->rectTransform().SetSizeDelta(size);
    if (parent) n->SetParent(parent);
    return n;
  }
  // Distance of a child's top and bottom edges below the parent's top edge.
  static std::pair<float, float> FromTop(Node& child) {
    Rect p = child.rectTransform().ParentRect();
    Rect r = child.rectTransform().rect();
    // y grows upwards and r.y is the bottom edge relative to the pivot. For a parent 1000 high
    // with its top at 500, a 100-high child centred at y 118 has its top at 168, so the distance
    // is 500 - 168 = 332.
    float top = child.localPosition().y + r.y + r.height;
    float parentTop = p.y + p.height;
    return {parentTop - top, parentTop - (child.localPosition().y + r.y)};
  }
  // Left and right edges of a child, both measured from the parent's left edge.
  static std::pair<float, float> FromLeft(Node& child) {
    Rect p = child.rectTransform().ParentRect();
    Rect r = child.rectTransform().rect();
    float left = child.localPosition().x + r.x;
    return {left - p.x, left - p.x + r.width};
  }
  // With control off the group moves children but leaves their sizes alone, and with expansion off
  // the spare room is not shared out. Both must be cleared because groups start with them on,
  // which would change the expected numbers.
  static void KeepSizes(LinearLayoutGroup& g) {
    g.childControlWidth = g.childControlHeight = false;
    g.childForceExpandWidth = g.childForceExpandHeight = false;
  }
};

TEST_F(LayoutTest, VerticalGroupCentresChildrenAndSkipsInactiveOnes) {
  auto group = MakeBox("Group", nullptr, {500, 1000});
  auto* v = group->AddComponent<VerticalLayoutGroup>();
  KeepSizes(*v);
  v->spacing = 36;
  v->childAlignment = TextAnchor::MiddleCenter;
  auto a = MakeBox("A", group.get(), {100, 100});
  auto b = MakeBox("B", group.get(), {300, 200});
  // Positions set before the pass are overwritten.
  b->rectTransform().SetAnchorMin({1, 1});
  b->rectTransform().SetAnchoredPosition({77, 77});

  LayoutSystem::RunPass();
  // The line is 100 + 36 + 200 = 336 high, leaving 664 of 1000, half of it above: A starts at 332
  // and B at 332 + 100 + 36 = 468.
  EXPECT_FLOAT_EQ(FromTop(*a).first, 332);
  EXPECT_FLOAT_EQ(FromTop(*a).second, 432);
  EXPECT_FLOAT_EQ(FromTop(*b).first, 468);
  EXPECT_FLOAT_EQ(FromTop(*b).second, 668);
  // Cross axis: each child centred on its own.
  EXPECT_FLOAT_EQ(FromLeft(*a).first, 200);
  EXPECT_FLOAT_EQ(FromLeft(*b).first, 100);
  EXPECT_EQ(b->rectTransform().sizeDelta(), (Vec2{300, 200}));

  a->SetActive(false);
  LayoutSystem::RunPass();
  // With A inactive its height and the spacing both drop out, so B is centred alone: (1000 - 200)
  // / 2 = 400.
  EXPECT_FLOAT_EQ(FromTop(*b).first, 400);
  EXPECT_FLOAT_EQ(FromTop(*b).second, 600);
}

TEST_F(LayoutTest, HorizontalGroupAlignmentTable) {
  struct Case {
    TextAnchor align;
    float firstLeft, top;
  };
  // Group 1000 x 400; children 100 and 200 wide, 50 high, spacing 10: total 310.
  const Case cases[] = {
      {TextAnchor::UpperLeft, 0, 0},     {TextAnchor::MiddleCenter, 345, 175},
      {TextAnchor::LowerRight, 690, 350}, {TextAnchor::UpperRight, 690, 0},
  };
  // The pair is aligned as one block: the spare width is 1000 - 310 = 690, halved to 345 for the
  // middle, and the spare height is 400 - 50 = 350, halved to 175. B follows A by 100 + 10.
  for (const auto& c : cases) {
    auto group = MakeBox("Group", nullptr, {1000, 400});
    auto* h = group->AddComponent<HorizontalLayoutGroup>();
    KeepSizes(*h);
    h->spacing = 10;
    h->childAlignment = c.align;
    auto a = MakeBox("A", group.get(), {100, 50});
    auto b = MakeBox("B", group.get(), {200, 50});
    LayoutSystem::RunPass();
    EXPECT_FLOAT_EQ(FromLeft(*a).first, c.firstLeft) << static_cast<int>(c.align);
    EXPECT_FLOAT_EQ(FromLeft(*b).first, c.firstLeft + 110) << static_cast<int>(c.align);
    EXPECT_FLOAT_EQ(FromTop(*a).first, c.top) << static_cast<int>(c.align);
    group->DestroyNow();
  }
}

TEST_F(LayoutTest, GridWithTwoFixedColumnsStartsNewRowAtBlockLeft) {
  auto group = MakeBox("Grid", nullptr, {1125, 2000});
  auto* g = group->AddComponent<GridLayoutGroup>();
  g->cellSize = {411, 705};
  g->spacing = {100, 81};
  g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  g->constraintCount = 2;
  g->childAlignment = TextAnchor::UpperCenter;
  auto a = MakeBox("A", group.get(), {10, 10});
  auto b = MakeBox("B", group.get(), {10, 10});
  auto c = MakeBox("C", group.get(), {10, 10});

  // Axis 0 is the width, 2 x 411 + 100 = 922, and axis 1 the height of two rows, 2 x 705 + 81 =
  // 1491. The cell size counts here, not the children's own 10 x 10.
  EXPECT_FLOAT_EQ(g->PreferredSize(0), 922);
  EXPECT_FLOAT_EQ(g->PreferredSize(1), 1491);
  LayoutSystem::RunPass();
  const float blockLeft = (1125 - 922) / 2.0f;
  EXPECT_EQ(a->rectTransform().sizeDelta(), (Vec2{411, 705}));
  EXPECT_FLOAT_EQ(FromLeft(*a).first, blockLeft);
  EXPECT_FLOAT_EQ(FromLeft(*b).first, blockLeft + 511);
  EXPECT_FLOAT_EQ(FromTop(*b).first, 0);
  // C is alone in its row but is not centred there; the whole block is centred once and each row
  // starts at its left edge. The row begins at 705 + 81 = 786.
  EXPECT_FLOAT_EQ(FromLeft(*c).first, blockLeft);
  EXPECT_FLOAT_EQ(FromTop(*c).first, 786);
}

TEST_F(LayoutTest, FitterFollowsGroupPreferredSizeInnermostFirst) {
  // An outer vertical line of two fitted inner rows: the inner rows must be sized before the
  // outer line places them.
  auto outer = MakeBox("Outer", nullptr, {1000, 1000});
  auto* ov = outer->AddComponent<VerticalLayoutGroup>();
  KeepSizes(*ov);
  auto* of = outer->AddComponent<ContentSizeFitter>();
  of->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  std::vector<NodePtr> keep;
  for (int row = 0; row < 2; ++row) {
    auto inner = MakeBox("Row", outer.get(), {0, 0});
    auto* h = inner->AddComponent<HorizontalLayoutGroup>();
    KeepSizes(*h);
    h->spacing = 5;
    auto* f = inner->AddComponent<ContentSizeFitter>();
    f->horizontalFit = f->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    keep.push_back(MakeBox("X", inner.get(), {40, 30 + 10.0f * row}));
    keep.push_back(MakeBox("Y", inner.get(), {60, 20}));
    // The row goes in after its two boxes, so the rows are at indices 2 and 5.
    keep.push_back(inner);
  }
  LayoutSystem::RunPass();
  // Each row is 40 + 5 + 60 = 105 wide and as high as its taller box, 30 and then 40. The rows
  // began at size zero, so the outer height of 70 and the second row's start at 30 come out only
  // if they are fitted first.
  EXPECT_EQ(keep[2]->rectTransform().sizeDelta(), (Vec2{105, 30}));
  EXPECT_EQ(keep[5]->rectTransform().sizeDelta(), (Vec2{105, 40}));
  EXPECT_FLOAT_EQ(outer->rectTransform().rect().height, 70);
  EXPECT_FLOAT_EQ(FromTop(*keep[5]).first, 30);
}

TEST_F(LayoutTest, PassRunsAsPartOfTheFrameAfterInstall) {
  LayoutSystem::Install();
  LayoutSystem::Install();  // once only
  auto group = MakeBox("Group", nullptr, {300, 300});
  auto* v = group->AddComponent<VerticalLayoutGroup>();
  KeepSizes(*v);
  auto a = MakeBox("A", group.get(), {10, 10});
  auto b = MakeBox("B", group.get(), {10, 10});
  // The test never calls RunPass itself, so B can only move because the installed pass runs within
  // the frame.
  loop().RunHeadlessFrames(1);
  EXPECT_FLOAT_EQ(FromTop(*b).first, 10);
  a->rectTransform().SetSizeDelta({10, 50});
  loop().RunHeadlessFrames(1);
  EXPECT_FLOAT_EQ(FromTop(*b).first, 50);
}

TEST_F(LayoutTest, ThePassSkipsSubtreesWithoutLayoutPartsAndCountsFollowMovesAndDestruction) {
  auto root = MakeBox("Root", nullptr, {300, 300});
  auto mid = MakeBox("Mid", root.get(), {300, 300});
  auto group = MakeBox("Group", mid.get(), {300, 300});
  auto* v = group->AddComponent<VerticalLayoutGroup>();
  KeepSizes(*v);
  auto a = MakeBox("A", group.get(), {10, 10});
  auto b = MakeBox("B", group.get(), {10, 10});
  group->AddComponent<Image>();  // not a layout part
  EXPECT_EQ(root->layoutComponentsInSubtree(), 1);
  mid->AddComponent<ContentSizeFitter>();
  EXPECT_EQ(root->layoutComponentsInSubtree(), 2);
  EXPECT_EQ(a->layoutComponentsInSubtree(), 0);
  LayoutSystem::RunPass();
  EXPECT_FLOAT_EQ(FromTop(*b).first, 10);

  // Moved under another root, the group still lays out its children there.
  auto other = MakeBox("Other", nullptr, {300, 300});
  group->SetParent(other.get());
  // The count left on the old root is Mid's fitter; the group's own count moved with it to the new
  // root.
  EXPECT_EQ(root->layoutComponentsInSubtree(), 1);
  EXPECT_EQ(other->layoutComponentsInSubtree(), 1);
  a->rectTransform().SetSizeDelta({10, 50});
  LayoutSystem::RunPass();
  EXPECT_FLOAT_EQ(FromTop(*b).first, 50);

  group->DestroyComponent(v);
  EXPECT_EQ(other->layoutComponentsInSubtree(), 0);
  // A shrinks from 50 to 20, which would pull B up to 20 if a group were still at work.
  a->rectTransform().SetSizeDelta({10, 20});
  LayoutSystem::RunPass();
  EXPECT_FLOAT_EQ(FromTop(*b).first, 50) << "no group left to move B";
  mid->DestroyNow();
  EXPECT_EQ(root->layoutComponentsInSubtree(), 0);
}

TEST_F(LayoutTest, RootCanvasIs1125WideOnAnyScreen) {
  auto canvasNode = Node::Create("Canvas");
  auto* canvas = canvasNode->AddComponent<Canvas>();
  canvas->SetRenderMode(RenderMode::ScreenSpaceOverlay);
  auto* scaler = canvasNode->AddComponent<CanvasScaler>();
  scaler->scaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1125, 2436};
  for (Vec2 screen : {Vec2{1125, 2436}, Vec2{720, 1280}, Vec2{1080, 1080}}) {
    Screen::SetSize(screen);
    LayoutSystem::RunPass();
    Rect r = canvasNode->rectTransform().rect();
    EXPECT_FLOAT_EQ(r.width, 1125);
    // The width stays at the reference and the height follows the screen's shape: 720 x 1280 gives
    // 1125 x 1280 / 720 = 2000, and a square screen gives 1125.
    EXPECT_NEAR(r.height, 1125 * screen.y / screen.x, 1e-3);
  }
}

TEST_F(LayoutTest, ControlledChildrenTakePreferredSizesAndExpand) {
  auto group = MakeBox("Group", nullptr, {400, 100});
  auto* h = group->AddComponent<HorizontalLayoutGroup>();  // controls and expands by default
  auto img = MakeBox("Img", group.get(), {5, 5});
  auto* image = img->AddComponent<Image>();
  image->SetSprite(Sprite::FromTexture(Texture::FromRgba(100, 40, {})));
  auto plain = MakeBox("Plain", group.get(), {5, 5});
  LayoutSystem::RunPass();
  // 100 preferred + 0 preferred, 300 left over shared equally; heights fill the group.
  EXPECT_EQ(img->rectTransform().sizeDelta(), (Vec2{250, 100}));
  EXPECT_EQ(plain->rectTransform().sizeDelta(), (Vec2{150, 100}));
  h->childForceExpandWidth = h->childForceExpandHeight = false;
  LayoutSystem::RunPass();
  // Without expansion the image falls back to its preferred size, the sprite's 100 x 40, and not
  // to the 5 x 5 it was made with.
  EXPECT_EQ(img->rectTransform().sizeDelta(), (Vec2{100, 40}));
}

}  // namespace
