/*
 * Checks the basic elements against the rectangles, colours and log lines they produce: placement
 * and insets, the child list, the canvas, images, fitted text and a horizontal row. Element
 * setters change the engine's node and components, and most expected sizes are worked out from the
 * 1125 x 2436 design area or from a picture's own pixels. Sizes that depend on text or on the
 * screen are valid only after a layout pass, so those tests run one before reading them. Removed
 * nodes are destroyed later than they leave the child list, so that test also runs a frame.
 */
#include <filesystem>

#include "app/ui/camera_element.h"
#include "app/ui/canvas_element.h"
#include "app/ui/default.h"
#include "app/ui/image_element.h"
#include "app/ui/layout_element.h"
#include "app/ui/my_behaviour.h"
#include "app/ui/text_element.h"
#include "engine/media/font.h"
#include "tests/app/ui/ui_fixture.h"

using namespace app;
using engine::Vec2;

namespace {

using uitest::ElementsTest;

TEST_F(ElementsTest, NewElementHasTheDefaultRectangle) {
  auto e = std::make_shared<RootElement>("E");
  auto& rt = e->rectTransform();
  EXPECT_EQ(rt.anchorMin(), (Vec2{0.5f, 0.5f}));
  EXPECT_EQ(rt.anchorMax(), (Vec2{0.5f, 0.5f}));
  EXPECT_EQ(rt.pivot(), (Vec2{0.5f, 0.5f}));
  EXPECT_EQ(e->size(), (Vec2{100, 100}));
  EXPECT_EQ(e->GetLocalScale(), (engine::Vec3{1, 1, 1}));
  EXPECT_TRUE(e->active());
  EXPECT_EQ(e->gameObject->parent(), nullptr);
  EXPECT_FLOAT_EQ(e->scale(), 1);
}

TEST_F(ElementsTest, TopLeftElementSitsAtItsOffsetOnTheCanvas) {
  auto canvas = Canvas();
  auto back = std::make_shared<RootElement>("Back");
  back->SetAnchor({0, 1});
  back->SetPivot({0, 1});
  back->SetSize({120, 120});
  // Anchor and pivot are both the top left corner and y grows upwards, so -60 means 60 below the
  // top edge: the element's top lies at 2436 - 60 = 2376.
  back->SetLocalPosition(Vec2{60, -60});
  back->SetParent(*canvas);
  engine::Rect r = InParent(*back);
  EXPECT_FLOAT_EQ(r.x, 60);
  EXPECT_FLOAT_EQ(r.y + r.height, 2436 - 60);
  EXPECT_EQ(canvas->children.size(), 1u);
}

TEST_F(ElementsTest, EdgeInsetsOnAStretchedElement) {
  auto canvas = Canvas();
  auto e = std::make_shared<RootElement>("Panel");
  e->SetAnchor({0, 0}, {1, 1});
  e->SetParent(*canvas);
  // The order is left, bottom, right, top: the right edge lands at 1125 - 30 = 1095 and the top at
  // 2436 - 40 = 2396.
  e->SetEdgeInsets(10, 20, 30, 40);
  engine::Rect r = InParent(*e);
  EXPECT_FLOAT_EQ(r.x, 10);
  EXPECT_FLOAT_EQ(r.y, 20);
  EXPECT_FLOAT_EQ(r.x + r.width, 1095);
  EXPECT_FLOAT_EQ(r.y + r.height, 2396);
  // On a stretched element size() is the difference from the anchored area, not the real extent:
  // -(10 + 30) and -(20 + 40).
  EXPECT_EQ(e->size(), (Vec2{-40, -60}));
}

TEST_F(ElementsTest, RemoveAllChildrenEmptiesTheListNowAndNodesGoAtFrameEnd) {
  auto parent = std::make_shared<RootElement>("Parent");
  std::vector<engine::NodePtr> nodes;
  for (const char* id : {"A", "B", "C"}) {
    auto c = std::make_shared<RootElement>(id);
    c->SetParent(*parent);
    // Holding the nodes keeps them readable after the parent lets go, so that destroyed() can be
    // asked before and after the frame.
    nodes.push_back(c->gameObject);
  }
  std::weak_ptr<RootElement> firstChild = parent->children[0];
  parent->RemoveAllChildren();
  EXPECT_TRUE(parent->children.empty());
  for (auto& n : nodes) {
    // Removal has two stages: the node loses its parent at once but is destroyed only when the
    // frame ends. Code running in the same frame can therefore still hold a live, detached node.
    EXPECT_FALSE(n->destroyed());
    EXPECT_EQ(n->parent(), nullptr);
  }
  EXPECT_FALSE(firstChild.expired());  // the node still holds it
  loop().RunHeadlessFrames(1);
  for (auto& n : nodes) EXPECT_TRUE(n->destroyed());
  EXPECT_TRUE(firstChild.expired());

  // A child that is not in the list still goes; the list stays as it was.
  auto kept = std::make_shared<RootElement>("Kept");
  kept->SetParent(*parent);
  auto stranger = std::make_shared<RootElement>("Stranger");
  parent->RemoveChild(stranger);
  loop().RunHeadlessFrames(1);
  EXPECT_TRUE(stranger->gameObject->destroyed());
  EXPECT_EQ(parent->children.size(), 1u);
  kept->RemoveFromParent(*parent);
  EXPECT_TRUE(parent->children.empty());
}

TEST_F(ElementsTest, GetElementFindsTheFirstDirectChildOnly) {
  auto parent = std::make_shared<RootElement>("Parent");
  auto first = std::make_shared<RootElement>("Item");
  auto second = std::make_shared<RootElement>("Item");
  auto holder = std::make_shared<RootElement>("Holder");
  auto grandchild = std::make_shared<RootElement>("Deep");
  first->SetParent(*parent);
  second->SetParent(*parent);
  holder->SetParent(*parent);
  grandchild->SetParent(*holder);
  // Of two children with the same name the one added first wins.
  EXPECT_EQ(parent->GetElement("Item"), first);
  EXPECT_EQ(parent->GetElement("Deep"), nullptr);
  EXPECT_EQ(parent->GetElement("None"), nullptr);
}

// GetCanvasSize stays at the design size whatever the screen, while the real rectangle keeps the
// width of 1125 and takes its height from the screen's proportions: 720 x 1280 gives 1125 x 1280 /
// 720 = 2000, and 2000 x 1000 gives 562.5.
TEST_F(ElementsTest, CanvasIsDesignSizeEverywhereAndAlways1125Wide) {
  for (Vec2 screen : {Vec2{1125, 2436}, Vec2{720, 1280}, Vec2{2000, 1000}}) {
    engine::Screen::SetSize(screen);
    auto canvas = std::make_shared<CanvasElement>("Canvas");
    canvas->SetCamera(*std::make_shared<CameraElement>("Main Camera"));
    EXPECT_EQ(canvas->GetCanvasSize(), (Vec2{1125, 2436}));
    engine::LayoutSystem::RunPass();
    EXPECT_FLOAT_EQ(canvas->rectTransform().rect().width, 1125);
    EXPECT_NEAR(canvas->rectTransform().rect().height, 1125 * screen.y / screen.x, 1e-3);
    EXPECT_EQ(canvas->scaler->referencePixelsPerUnit, 3);
  }
}

TEST_F(ElementsTest, ImageSizesItselfToItsSprite) {
  auto img = std::make_shared<ImageElement>("Wide", "Textures/wide");
  EXPECT_EQ(img->size(), (Vec2{1125, 300}));
  EXPECT_EQ(img->image->color(), (engine::Color{1, 1, 1, 1}));
  img->SetColor({1, 0, 0, 1});
  EXPECT_EQ(img->image->color(), (engine::Color{1, 0, 0, 1}));
  // Scale here multiplies the picture's own size, 1125 x 300 becoming 2250 x 600.
  img->SetScale(2);
  EXPECT_EQ(img->size(), (Vec2{2250, 600}));

  // A missing picture keeps the old sprite but hides it.
  engine::LogCapture log;
  auto before = img->image->sprite();
  img->SetSpriteName("Textures/missing");
  EXPECT_EQ(img->image->sprite(), before);
  // Hiding replaces the whole colour: the red set above is lost, not just its alpha.
  EXPECT_EQ(img->image->color(), (engine::Color{1, 1, 1, 0}));
  EXPECT_EQ(log.Count("Not found Textures/missing"), 1);
}

TEST_F(ElementsTest, ImageWithoutPictureIsAnInvisiblePlaceholder) {
  engine::LogCapture log;
  auto icon = std::make_shared<ImageElement>("Icon");
  // Building an image without a picture is silent and leaves it opaque white. Only setting an
  // empty name or a null sprite afterwards counts as not found, which logs and, for the empty
  // name, hides the image.
  EXPECT_EQ(log.lines().size(), 0u);
  EXPECT_EQ(icon->image->color(), (engine::Color{1, 1, 1, 1}));
  icon->SetSpriteName("");
  EXPECT_EQ(icon->image->sprite(), nullptr);
  EXPECT_EQ(icon->image->color(), (engine::Color{1, 1, 1, 0}));
  EXPECT_EQ(icon->size(), (Vec2{100, 100}));
  EXPECT_EQ(log.Count("Not found "), 1);
  // A downloaded picture arrives later.
  icon->SetSprite(engine::Sprite::Load("Textures/icon"));
  EXPECT_EQ(icon->size(), (Vec2{40, 20}));
  EXPECT_EQ(icon->image->color().a, 1);
  icon->SetSprite(nullptr);
  EXPECT_EQ(log.Count("Not found "), 2);
}

TEST_F(ElementsTest, AspectFillCoversTheReferenceArea) {
  Picture("Textures/banner", 1125, 1000);
  Picture("Textures/tall", 1000, 3000);
  struct Case {
    const char* picture;
    Vec2 expected;
  };
  // The larger of the two ratios is used, so the area is covered and the rest overflows. The
  // banner needs max(1125 / 1125, 2436 / 1000) = 2.436, so its width is 2740.5, expected here as
  // 2741; the tall picture needs max(1.125, 0.812) = 1.125, so its height is 3375.
  for (auto c : {Case{"Textures/banner", {2741, 2436}}, Case{"Textures/tall", {1125, 3375}}}) {
    auto canvas = Canvas();
    auto bg = std::make_shared<ImageElement>("Bg", c.picture);
    bg->SetAnchor({0, 0}, {1, 1});
    bg->SetOffsetMin({0, 0});
    bg->SetOffsetMax({0, 0});
    bg->SetContentMode(ContentModeBehaviour::ContentMode::AspectFill);
    bg->SetParent(*canvas);
    loop().RunHeadlessFrames(1);  // fitted before its first frame
    EXPECT_EQ(bg->rectTransform().rect().size(), c.expected) << c.picture;
    // The overflow is shared equally between both sides: for the banner x is (1125 - 2741) / 2 =
    // -808.
    EXPECT_EQ(InParent(*bg).x, (1125 - c.expected.x) / 2) << c.picture;
    // A new picture is fitted at once; scale no longer resizes it.
    bg->SetSpriteName("Textures/wide");
    // 2436 / 300 = 8.12, and 1125 x 8.12 = 9135.
    EXPECT_EQ(bg->size(), (Vec2{9135, 2436}));
    bg->SetScale(2);
    EXPECT_EQ(bg->size(), (Vec2{9135, 2436}));
  }
}

TEST_F(ElementsTest, FittedTextFollowsItsText) {
  auto label = std::make_shared<TextElement>("Amount");
  EXPECT_EQ(label->text->font(), "Arial.ttf");
  EXPECT_EQ(label->text->fontSize(), 14);
  EXPECT_EQ(label->text->alignment(), engine::TextAnchor::UpperLeft);
  EXPECT_EQ(label->text->resizeTextMinSize(), 10);
  EXPECT_EQ(label->text->resizeTextMaxSize(), 40);
  EXPECT_TRUE(label->text->supportRichText());
  label->SetFontSize(36);
  label->SetText("2000");
  label->SetFitSize({TextElement::kFitToText, 80});
  // The fixed height applies immediately, but the width that follows the text is 0 until a layout
  // pass measures it.
  EXPECT_EQ(label->size(), (Vec2{0, 80}));
  engine::LayoutSystem::RunPass();
  const float w = static_cast<float>(engine::Font::Get("Arial.ttf", 36)->Measure("2000"));
  EXPECT_FLOAT_EQ(label->size().x, w);
  EXPECT_FLOAT_EQ(label->size().y, 80);

  auto both = std::make_shared<TextElement>("Both");
  both->SetFontSize(36);
  both->SetText("2000");
  both->SetFitSize({TextElement::kFitToText, TextElement::kFitToText});
  engine::LayoutSystem::RunPass();
  EXPECT_FLOAT_EQ(both->size().x, w);
  EXPECT_FLOAT_EQ(both->size().y, engine::Font::Get("Arial.ttf", 36)->lineSkip());

  auto unmarked = std::make_shared<TextElement>("Plain");
  // Without kFitToText in either direction the call changes nothing: the element keeps its default
  // 100 x 100 and does not become 300 x 50.
  unmarked->SetFitSize({300, 50});
  EXPECT_EQ(unmarked->size(), (Vec2{100, 100}));
  EXPECT_EQ(unmarked->contentSizeFitter()->horizontalFit, engine::ContentSizeFitter::FitMode::Unconstrained);
}

TEST_F(ElementsTest, FittedLabelsInAHorizontalLayoutPushTheirNeighbours) {
  auto row = std::make_shared<LayoutElement>("Row", LayoutElement::Layout::Horizontal);
  row->horizontalLayout->spacing = 10;
  auto label = std::make_shared<TextElement>("Label");
  label->SetFontSize(40);
  label->SetText("1");
  label->SetFitSize({TextElement::kFitToText, 50});
  label->SetParent(*row);
  auto icon = std::make_shared<ImageElement>("Icon", "Textures/icon");
  icon->SetParent(*row);
  engine::LayoutSystem::RunPass();
  float before = InParent(*icon).x;
  label->SetText("1000000");
  engine::LayoutSystem::RunPass();
  // The spacing and the icon's own width are the same before and after, so the icon moves by
  // exactly the growth of the label, from the width of "1" to that of "1000000".
  EXPECT_NEAR(InParent(*icon).x - before, label->size().x - engine::Font::Get("Arial.ttf", 40)->Measure("1"), 1e-3);
  EXPECT_EQ(icon->size(), (Vec2{40, 20}));  // the group leaves sizes alone
}

TEST_F(ElementsTest, StyleConstants) {
  EXPECT_EQ(ElementDefault::scale, 3);
  EXPECT_EQ(Default::referencePixelsPerUnit(), 3);
  EXPECT_FLOAT_EQ(Default::mainTextColor.g, 111 / 255.0f);
  EXPECT_FLOAT_EQ(Default::mainTextErrorColor.r, 197 / 255.0f);
  EXPECT_EQ(Default::windowBgColor.a, 1);
  // The factor is not clamped to 1: 10 + (20 - 10) x 1.5 = 25, so a caller that must not overshoot
  // has to limit it first.
  EXPECT_FLOAT_EQ(Lerp::ret(10.0f, 20.0f, 1.5f), 25);
  EXPECT_EQ(Lerp::ret(Vec2{0, 10}, Vec2{10, 0}, 0.25f), (Vec2{2.5f, 7.5f}));
  EXPECT_EQ(Lerp::ret(engine::Vec3{0, 0, 4}, engine::Vec3{4, 8, 0}, 0.5f), (engine::Vec3{2, 4, 2}));
}

}  // namespace
