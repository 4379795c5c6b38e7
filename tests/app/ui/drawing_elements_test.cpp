/*
 * Checks three drawing elements through the engine components they drive: a progress bar that
 * uncovers its foreground with a rectangular mask, a sprite element that gets its renderer and
 * physics body on demand, and a gradient coloured by a shader material. Pictures and the material
 * file are written into the fixture's assets before the elements that load them are made. The
 * gradient tests build the image's mesh and read vertex colours, so they check what would be drawn
 * and not just the stored settings.
 */
#include <fstream>

#include "app/ui/gradient_element.h"
#include "app/ui/progress_element.h"
#include "app/ui/sprite_element.h"
#include "tests/app/ui/ui_fixture.h"

using namespace app;
using engine::Vec2;

namespace {

using uitest::ElementsTest;

TEST_F(ElementsTest, ProgressRevealsForegroundFromTheLeft) {
  Picture("Textures/bar_bg", 400, 40);
  Picture("Textures/bar_fg", 390, 30);
  auto bar = std::make_shared<ProgressElement>("Bar", "Textures/bar_bg", "Textures/bar_fg");
  EXPECT_EQ(bar->size(), (Vec2{400, 40}));
  ASSERT_NE(bar->progressFg, nullptr);
  EXPECT_EQ(bar->progressFg->name(), "fg");
  EXPECT_EQ(bar->progressFg->size(), (Vec2{390, 30}));
  EXPECT_EQ(bar->progressFg->gameObject->parent(), bar->gameObject.get());
  EXPECT_EQ(bar->GetElement("fg"), bar->progressFg);
  EXPECT_TRUE(bar->shapeMask->showMaskGraphic);

  // The right inset is the bar's width times (1 - percent), using the background's 400 and not the
  // foreground's 390: 0.25 gives 400 x 0.75 = 300. The value is not clamped, so 1.5 gives -200.
  const struct {
    float percent, right;
  } cases[] = {{0.25f, 300}, {1, 0}, {0, 400}, {1.5f, -200}};
  for (auto c : cases) {
    bar->SetProgress(c.percent);
    EXPECT_FLOAT_EQ(bar->rectMask->right, c.right) << c.percent;
    EXPECT_EQ(bar->rectMask->left, 0);
    EXPECT_EQ(bar->rectMask->top, 0);
    EXPECT_EQ(bar->rectMask->bottom, 0);
  }
}

TEST_F(ElementsTest, SpriteElementAddsRendererAndBodyOnFirstUse) {
  auto knife = std::make_shared<SpriteElement>("Knife");
  EXPECT_EQ(knife->GetComponent<engine::SpriteRenderer>(), nullptr);  // draws nothing yet
  EXPECT_EQ(knife->GetComponent<engine::Rigidbody2D>(), nullptr);
  engine::Rigidbody2D* body = knife->rigidbody2D();
  ASSERT_NE(body, nullptr);
  // A second call has to return the same body; the count below confirms that no other was added to
  // the node.
  EXPECT_EQ(knife->rigidbody2D(), body);
  EXPECT_EQ(knife->gameObject->GetComponents<engine::Rigidbody2D>().size(), 1u);

  knife->SetSpriteName("Textures/icon");
  auto* r = knife->spriteRenderer();
  ASSERT_NE(r->sprite(), nullptr);
  knife->SetOrder(2);
  knife->SetColor({1, 1, 1, 0.5f});
  EXPECT_EQ(r->sortingOrder(), 2);
  EXPECT_EQ(r->color().a, 0.5f);

  engine::LogCapture log;
  auto before = r->sprite();
  knife->SetSpriteName("Textures/none");
  EXPECT_EQ(log.Count("Not found Textures/none"), 1);
  // A missing picture leaves both sprite and colour as they were, unlike ImageElement, which turns
  // transparent in that case.
  EXPECT_EQ(r->sprite(), before);
  EXPECT_EQ(r->color().a, 0.5f);
  // An element made around a node that already has a renderer uses that one.
  auto again = std::make_shared<SpriteElement>("Other");
  auto* existing = again->AddComponent<engine::SpriteRenderer>();
  EXPECT_EQ(again->spriteRenderer(), existing);
}

TEST_F(ElementsTest, GradientTakesItsColoursFromTheShaderMaterial) {
  // The file must exist before the elements are built, since they already hold their material once
  // constructed.
  std::filesystem::create_directories(assets / "Shaders");
  std::ofstream(assets / "Shaders/GradientShader.json")
      << R"({"shader": "gradient", "colors": {"_StartColor": [0, 0, 0, 1], "_EndColor": [1, 1, 1, 1]}})";
  auto bar = std::make_shared<GradientElement>("Gradient");
  auto bar2 = std::make_shared<GradientElement>("Gradient2");
  ASSERT_NE(bar->image->material(), nullptr);
  EXPECT_NE(bar->image->material(), bar2->image->material());  // each its own copy
  bar->SetStartColor({0, 0, 0, 0});
  bar->SetEndColor({0.15686275f, 0.4862745f, 0.8235294f, 0.6f});
  // The second bar still shows the start colour from the file, so changing one gradient does not
  // reach another.
  EXPECT_EQ(bar2->image->material()->colors["_StartColor"], (engine::Color{0, 0, 0, 1}));
  engine::UIMesh mesh;
  bar->image->BuildMesh(mesh);
  // The starting values are the opposite of what is expected, so a mesh without vertices on one
  // side fails. Vertices left of the centre have negative x.
  float leftA = 1, rightA = 0;
  for (auto& v : mesh.vertices) {
    if (v.position.x < 0) leftA = std::min(leftA, v.color.a);
    else rightA = std::max(rightA, v.color.a);
  }
  EXPECT_FLOAT_EQ(leftA, 0);
  EXPECT_FLOAT_EQ(rightA, 0.6f);
}

TEST_F(ElementsTest, GradientWithoutShaderIsPlainWhite) {
  engine::LogCapture log;
  auto bar = std::make_shared<GradientElement>("Gradient");
  EXPECT_EQ(log.Count("Shader not found"), 1);
  EXPECT_EQ(bar->image->material(), nullptr);
  // There is no material to hold the colour here; the call must be harmless and the mesh stays
  // white.
  bar->SetStartColor({1, 0, 0, 1});
  engine::UIMesh mesh;
  bar->image->BuildMesh(mesh);
  for (auto& v : mesh.vertices) EXPECT_EQ(v.color, (engine::Color{1, 1, 1, 1}));
}

}  // namespace
