// A long list in a clipping scroll view: rows wholly outside the viewport are culled, so
// they are neither laid out nor drawn, and a row coming into view is laid out in the same
// pass that shows it.
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/render/draw_list.h"
#include "engine/render/scene_drawer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "tests/engine/core/engine_fixture.h"

using namespace engine;

namespace {

// One row plus its gap is 150 units, so a view of 1800 shows exactly 12 rows, and row 12 starts
// right at the bottom edge.
constexpr float kRowHeight = 140, kSpacing = 10, kViewHeight = 1800;

// Build makes the whole tree and runs one layout pass; the tests then scroll, edit or reparent
// rows and read culled(), rect sizes and vertex counts. Build only appends to rows and labels, so
// a test that builds twice must call Engine::Reset and clear both vectors first, or its indices
// would still point at the first list.
class ListRowsTest : public enginetest::EngineTest {
 protected:
  void Build(int count, bool mask = true) {
    Screen::SetSize({1125, 2436});
    canvas = Node::Create("Canvas");
    canvas->AddComponent<Canvas>()->SetRenderMode(RenderMode::ScreenSpaceOverlay);
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->scaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1125, 2436};
    auto white = Sprite::FromTexture(Texture::FromRgba(4, 4, std::vector<uint8_t>(64, 255)));
    auto view = Node::Create("View");
    view->SetParent(canvas.get());
    view->rectTransform().SetSizeDelta({1000, kViewHeight});
    view->AddComponent<Image>()->SetSprite(white);
    if (mask) view->AddComponent<Mask>();
    scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    auto c = Node::Create("Content");
    c->SetParent(view.get());
    auto& crt = c->rectTransform();
    // Anchored and pivoted at the view's top edge, the content grows downwards as rows are added,
    // and a positive y offset moves it up.
    crt.SetAnchorMin({0, 1});
    crt.SetAnchorMax({1, 1});
    crt.SetPivot({0.5f, 1});
    crt.SetSizeDelta({0, 0});
    auto* v = c->AddComponent<VerticalLayoutGroup>();
    v->childControlWidth = true;
    // The group sets each row's width but leaves its height alone, so the 140 given to each row
    // below stands.
    v->childControlHeight = false;
    v->childForceExpandHeight = false;
    v->spacing = kSpacing;
    c->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    scroll->SetContent(c.get());
    content = c.get();
    for (int i = 0; i < count; ++i) {
      auto row = Node::Create("Row" + std::to_string(i));
      row->SetParent(content);
      row->rectTransform().SetSizeDelta({0, kRowHeight});
      row->AddComponent<Image>()->SetSprite(white);
      // A label as wide as its text: the row's own layout.
      auto label = Node::Create("Label");
      label->SetParent(row.get());
      auto* t = label->AddComponent<Text>();
      t->SetFontSize(54);
      // For i = 7, "1007" loses its first digit and gives "007". Equal lengths let vertex counts
      // be compared whichever rows are in view.
      std::string number = std::to_string(1000 + i).substr(1);  // the same length on every row
      t->SetText("Player " + number);
      label->AddComponent<ContentSizeFitter>()->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
      labels.push_back(t);
      rows.push_back(row.get());
    }
    LayoutSystem::RunPass();
  }
  // Scrolls so that row i is at the top of the view.
  void ScrollTo(int i) {
    // Row i starts i * 150 below the content's top: for row 200 the content moves up 30000.
    content->rectTransform().SetAnchoredPosition({0, i * (kRowHeight + kSpacing)});
    LayoutSystem::RunPass();
  }
  size_t DrawnVertices() {
    DrawList list;
    SceneDrawer::Build(list);
    return list.vertices().size();
  }
  // The fixture owns only the canvas; the pointers below lead into its tree.
  NodePtr canvas;
  ScrollRect* scroll = nullptr;
  Node* content = nullptr;
  std::vector<Node*> rows;
  std::vector<Text*> labels;
};

TEST_F(ListRowsTest, RowsOutOfViewAreCulledAndALongListDrawsWhatAShortOneDoes) {
  Build(13);  // all of it in view or next to it
  for (Node* r : rows) ASSERT_FALSE(r->culled());
  size_t shortList = DrawnVertices();
  Engine::Reset();
  labels.clear();
  rows.clear();
  Build(300);
  // The view shows 12 rows; one more row on either side counts as near enough to draw.
  EXPECT_FALSE(rows[0]->culled());
  EXPECT_FALSE(rows[12]->culled());
  // Row 15 starts at 2250, 450 below the view's bottom edge.
  EXPECT_TRUE(rows[15]->culled());
  EXPECT_TRUE(rows[299]->culled());
  EXPECT_EQ(DrawnVertices(), shortList);
  float height = content->rectTransform().rect().height;
  // 42000 of rows and 2990 of gaps make 44990.
  EXPECT_FLOAT_EQ(height, 300 * kRowHeight + 299 * kSpacing) << "culled rows still take their room";

  ScrollTo(200);
  EXPECT_TRUE(rows[0]->culled());
  EXPECT_FALSE(rows[200]->culled());
  EXPECT_FALSE(rows[205]->culled());
  EXPECT_EQ(DrawnVertices(), shortList);
}

TEST_F(ListRowsTest, ACulledRowIsLaidOutInThePassThatBringsItIntoView) {
  Build(100);
  Node* label = labels[60]->node().shared().get();
  float before = label->rectTransform().rect().width;
  labels[60]->SetText("Player 060 won two thousand gems");
  LayoutSystem::RunPass();
  EXPECT_FLOAT_EQ(label->rectTransform().rect().width, before) << "out of view, not laid out";
  // The view now covers 8250 to 10050 of the content, and row 60 lies at 9000 to 9140.
  ScrollTo(55);
  ASSERT_FALSE(rows[60]->culled());
  EXPECT_FLOAT_EQ(label->rectTransform().rect().width, labels[60]->preferredWidth());
  // Proves the new text really is wider, so a label left at its old width would have failed the
  // check above.
  EXPECT_GT(labels[60]->preferredWidth(), before);
}

TEST_F(ListRowsTest, NothingIsCulledWithoutAClipOrAScrollViewOrAList) {
  Build(40, /*mask=*/false);
  for (Node* r : rows) EXPECT_FALSE(r->culled()) << "rows past an unclipped view still show";
  Engine::Reset();
  labels.clear();
  rows.clear();

  Build(40);
  ASSERT_TRUE(rows[30]->culled());
  // No layout pass runs between the move and the check, so reparenting itself must clear the flag.
  rows[30]->SetParent(canvas.get());
  EXPECT_FALSE(rows[30]->culled()) << "a row leaving the list is drawn where it goes";
  ASSERT_TRUE(rows[35]->culled());
  // The flags must clear at once, and the pass that follows must not set them again.
  scroll->SetEnabled(false);
  for (Node* r : rows) EXPECT_FALSE(r->culled());
  LayoutSystem::RunPass();
  for (Node* r : rows) EXPECT_FALSE(r->culled()) << "a scroll view switched off culls nothing";
}

}  // namespace
