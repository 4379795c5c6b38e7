// World objects turned in 3-D under the perspective camera: foreshortened cards, pictures
// that bend with the perspective, depth order, sorting groups and text standing in the world.
// The surface is 375 x 812 pixels; the camera at z -10 sees 11.547 units high at z 0.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/media/sprite_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/world_quad.h"
#include "engine/ui/sorting_group.h"
#include "engine/ui/text_mesh.h"
#include "tests/engine/render/scene_fixture.h"

using namespace engine;

namespace {

class World3dTest : public enginetest::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    renderer = Renderer::Offscreen(375, 812);
    ASSERT_TRUE(renderer);
  }
  void TearDown() override {
    renderer.reset();
    SceneTest::TearDown();
  }
  void Draw() {
    renderer->DrawScene();
    frame = renderer->ReadPixels();
    ASSERT_TRUE(frame);
  }
  const uint8_t* At(int x, int y) const {
    return frame->rgba().data() + (static_cast<size_t>(y) * frame->width() + x) * 4;
  }
  bool Red(int x, int y) const { return At(x, y)[0] > 200 && At(x, y)[1] < 60 && At(x, y)[2] < 60; }
  bool Green(int x, int y) const { return At(x, y)[1] > 200 && At(x, y)[0] < 60 && At(x, y)[2] < 60; }
  bool Blue(int x, int y) const { return At(x, y)[2] > 200 && At(x, y)[0] < 60 && At(x, y)[1] < 60; }
  bool Black(int x, int y) const { return At(x, y)[0] < 20 && At(x, y)[1] < 20 && At(x, y)[2] < 20; }
  bool White(int x, int y) const { return At(x, y)[0] > 200 && At(x, y)[1] > 200 && At(x, y)[2] > 200; }

  // A 4 x 4 unit card (400 pixels at 100 per unit) centred on its node.
  Node* Card(const std::string& name, Vec3 position, TexturePtr tex, Node* parent = nullptr) {
    auto n = Node::Create(name);
    if (parent) n->SetParent(parent);
    n->SetLocalPosition(position);
    n->AddComponent<SpriteRenderer>()->SetSprite(Sprite::FromTexture(std::move(tex), 100));
    return n.get();
  }
  // Left half green, right half red.
  static TexturePtr Halves() {
    std::vector<uint8_t> px(400 * 400 * 4);
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 400; ++x) {
        uint8_t* p = &px[(static_cast<size_t>(y) * 400 + x) * 4];
        p[0] = x < 200 ? 0 : 255;
        p[1] = x < 200 ? 255 : 0;
        p[2] = 0;
        p[3] = 255;
      }
    return Texture::FromRgba(400, 400, std::move(px));
  }
  // Rows (top, bottom) of the card's colour in pixel column x; (-1, -1) when none.
  std::pair<int, int> Column(int x) const {
    int top = -1, bottom = -1;
    for (int y = 0; y < 812; ++y)
      if (!Black(x, y)) {
        if (top < 0) top = y;
        bottom = y;
      }
    return {top, bottom};
  }
  std::unique_ptr<Renderer> renderer;
  TexturePtr frame;
};

TEST_F(World3dTest, CardTurnedSeventyTwoDegreesIsForeshortenedWithItsFarSideShorter) {
  // Unturned the card is 4 units = 281 pixels wide. Turned 72 degrees about the vertical axis,
  // its right edge (local x 2) comes to z -1.9, 8.1 units away, and its left edge goes to
  // z 1.9, 11.9 away: on screen from x 151 to 241, 347 pixels high on the right, 236 on the left.
  Node* card = Card("Card", {0, 0, 0}, Solid(400, 400, 255, 0, 0));
  card->SetLocalEulerAngles({0, 72, 0});
  Draw();
  EXPECT_TRUE(Red(195, 406));
  EXPECT_TRUE(Black(146, 406));
  EXPECT_TRUE(Black(246, 406));
  auto nearSide = Column(238), farSide = Column(154);
  EXPECT_NEAR(nearSide.second - nearSide.first, 340, 6);
  EXPECT_NEAR(farSide.second - farSide.first, 238, 6);
  // Both edges stay centred on the horizon.
  EXPECT_NEAR((nearSide.first + nearSide.second) / 2.0, 406, 2);
  EXPECT_NEAR((farSide.first + farSide.second) / 2.0, 406, 2);
}

TEST_F(World3dTest, TurnedPictureBendsWithThePerspective) {
  // The middle of the texture is the card's origin, which projects to the screen centre.
  // Drawn as two triangles mapped linearly, the colour boundary would sit 8 pixels to the
  // right of it, where the middle between the two edges is on screen.
  Node* card = Card("Card", {0, 0, 0}, Halves());
  card->SetLocalEulerAngles({0, 72, 0});
  Draw();
  for (int y : {300, 406, 520}) {
    SCOPED_TRACE(y);
    EXPECT_TRUE(Green(184, y));
    EXPECT_TRUE(Red(191, y));
  }
  EXPECT_EQ(WorldQuadCells(10, 10), 1) << "a card facing the camera stays two triangles";
  EXPECT_GT(WorldQuadCells(8.1f, 11.9f), 8);
}

TEST_F(World3dTest, NearerCardDrawsOverAFartherOneWhateverTheTreeOrder) {
  Card("Near", {1, 0, 0}, Solid(400, 400, 0, 0, 255));
  Card("Far", {-1, 0, 4}, Solid(400, 400, 255, 0, 0));
  Draw();
  EXPECT_TRUE(Blue(187, 406)) << "both cover the centre; the nearer one shows";
  EXPECT_TRUE(Red(100, 406)) << "the far card's own left part";
}

TEST_F(World3dTest, SortingGroupKeepsTheTextOnItsCardAndUnderANearerCard) {
  // The label sits a hair behind its card's plane: sorted alone it would be hidden by the
  // card; in the card's group it follows the card in tree order. A nearer card still covers both.
  auto group = Node::Create("Group");
  group->SetLocalPosition({-1, 0, 2});
  group->AddComponent<SortingGroup>();
  Card("Card", {0, 0, 0}, Solid(400, 400, 255, 0, 0), group.get());
  auto label = Node::Create("Label");
  label->SetParent(group.get());
  label->SetLocalPosition({0, 0, 0.05f});
  auto* tm = label->AddComponent<TextMesh>();
  tm->text = "IIIIIIII";
  tm->fontSize = 120;
  tm->fontStyle = FontStyle::Bold;
  tm->characterSize = 0.1f;
  tm->anchor = TextAnchor::MiddleCenter;
  tm->alignment = TextAnchor::MiddleCenter;
  Card("Cover", {1.8f, 0, 0}, Solid(400, 400, 0, 0, 255));
  Draw();
  // The group's centre: x 187.5 - 1 unit at 12 units away (58.6 pixels per unit) = 129; the
  // label reaches from x 50 to 208, the cover from 173 rightwards.
  int white = 0, whiteUnderCover = 0;
  for (int x = 60; x < 360; ++x)
    for (int y = 380; y < 432; ++y) {
      if (!White(x, y)) continue;
      if (x < 165) ++white;
      else if (x >= 178) ++whiteUnderCover;
    }
  EXPECT_GT(white, 100) << "the label shows over its own card";
  EXPECT_EQ(whiteUnderCover, 0) << "the nearer card hides the label's right end";
  EXPECT_TRUE(Blue(200, 406));
  EXPECT_TRUE(Red(100, 300));
}

TEST_F(World3dTest, TextMeshHangsBelowItsAnchorCentredAndTurnsWithItsNode) {
  auto n = Node::Create("Amount");
  auto* tm = n->AddComponent<TextMesh>();
  tm->text = "500";
  tm->fontSize = 72;
  tm->fontStyle = FontStyle::Bold;
  tm->characterSize = 1;
  n->SetLocalScale({0.1f, 0.1f, 1});
  tm->anchor = TextAnchor::UpperCenter;
  tm->alignment = TextAnchor::MiddleCenter;
  tm->color = Color(1, 1, 1);
  auto box = [&] {
    int x0 = 1000, x1 = -1, y0 = 1000, y1 = -1;
    for (int y = 0; y < 812; ++y)
      for (int x = 0; x < 375; ++x)
        if (!Black(x, y)) {
          x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    return std::array<int, 4>{x0, y0, x1, y1};
  };
  // 72 font pixels of 0.1 units, scaled by 0.1: a line 0.72 units (51 pixels) high below the origin.
  Draw();
  auto flat = box();
  ASSERT_GE(flat[2], 0) << "nothing drawn";
  EXPECT_GE(flat[1], 403);
  EXPECT_LE(flat[3], 406 + 52);
  EXPECT_GT(flat[3] - flat[1], 25) << "digits of a 72-pixel font";
  EXPECT_NEAR((flat[0] + flat[2]) / 2.0, 187.5, 2);
  int flatWidth = flat[2] - flat[0];
  EXPECT_GT(flatWidth, 60);
  n->SetLocalEulerAngles({0, 72, 0});
  Draw();
  auto turned = box();
  EXPECT_NEAR(turned[2] - turned[0], flatWidth * std::cos(72 * kDegToRad), 6);
  // From behind it would read mirrored: not drawn, unless asked for.
  n->SetLocalEulerAngles({0, 180, 0});
  Draw();
  EXPECT_LT(box()[2], 0) << "the back of a text draws nothing";
  tm->cullBackFaces = false;
  Draw();
  EXPECT_NEAR(box()[2] - box()[0], flatWidth, 4) << "mirrored, at its full width";
  n->SetLocalEulerAngles({0, 0, 0});
  tm->color.a = 0;
  Draw();
  EXPECT_LT(box()[2], 0) << "a transparent text draws nothing";
}

}  // namespace
