/*
 * Checks the vertices Image writes into a UIMesh for stretched, aspect-preserving, sliced,
 * spriteless and sprite-mesh drawing. MakeImage puts an Image on a sized node, a test changes its
 * settings, and BuildMesh turns both into vertices whose extents are compared with hand-worked
 * numbers. Rectangles here are centred on the pivot, so a width of 400 runs from -200 to 200.
 */
#include "engine/ui/image.h"

#include <set>

#include "engine/core/node.h"
#include "engine/ui/canvas.h"
#include "tests/engine/core/engine_fixture.h"

using namespace engine;

namespace {

class ImageTest : public enginetest::EngineTest {
 protected:
  // Keeps the node in the fixture so a test can resize or reparent it after the call; a second
  // call replaces that node.
  Image* MakeImage(Vec2 size, SpritePtr sprite) {
    node = Node::Create("Image");
    node->rectTransform().SetSizeDelta(size);
    auto* img = node->AddComponent<Image>();
    img->SetSprite(std::move(sprite));
    return img;
  }
  NodePtr node;
};

TEST_F(ImageTest, SimpleImageStretchesSpriteRectOverTheRectangle) {
  auto tex = Texture::FromRgba(200, 100, {});
  // The right half of the texture.
  auto sprite = std::make_shared<Sprite>(tex, Rect{100, 0, 100, 100});
  Image* img = MakeImage({300, 50}, sprite);
  img->SetColor({1, 0, 0, 1});
  UIMesh m;
  img->BuildMesh(m);
  ASSERT_EQ(m.vertices.size(), 4u);
  // The limits start at the opposite ends of the UV range, so the first vertex narrows both. The
  // sprite covers x 100 to 200 of a 200-pixel texture, hence 0.5 to 1.
  float minU = 1, maxU = 0;
  for (auto& v : m.vertices) {
    minU = std::min(minU, v.uv.x);
    maxU = std::max(maxU, v.uv.x);
    EXPECT_EQ(v.color, (Color{1, 0, 0, 1}));
  }
  EXPECT_FLOAT_EQ(minU, 0.5f);
  EXPECT_FLOAT_EQ(maxU, 1.0f);
  EXPECT_EQ(img->mainTexture(), tex);
  EXPECT_EQ(img->NativeSize(), (Vec2{100, 100}));
}

TEST_F(ImageTest, PreserveAspectFitsInsideAndFollowsPivot) {
  Image* img = MakeImage({300, 100}, Sprite::FromTexture(Texture::FromRgba(50, 50, {})));
  img->SetPreserveAspect(true);
  UIMesh m;
  img->BuildMesh(m);
  float minX = 1e9, maxX = -1e9;
  for (auto& v : m.vertices) {
    minX = std::min(minX, v.position.x);
    maxX = std::max(maxX, v.position.x);
  }
  // The height limits the scale: 100 / 50 = 2 against 300 / 50 = 6, so the picture is 100 wide and
  // centred.
  EXPECT_FLOAT_EQ(minX, -50);
  EXPECT_FLOAT_EQ(maxX, 50);
}

TEST_F(ImageTest, SlicedImageKeepsBordersAtCanvasScale) {
  auto canvasNode = Node::Create("Canvas");
  canvasNode->AddComponent<Canvas>();
  auto* scaler = canvasNode->AddComponent<CanvasScaler>();
  scaler->referencePixelsPerUnit = 3;
  // 30-pixel borders at 3 pixels per unit draw 30 units wide on a canvas of 3 per unit.
  auto sprite = std::make_shared<Sprite>(Texture::FromRgba(90, 90, {}), Rect{0, 0, 90, 90}, Vec2{0.5f, 0.5f}, 3,
                                         SpriteBorder{30, 30, 30, 30});
  Image* img = MakeImage({400, 200}, sprite);
  node->SetParent(canvasNode.get());
  img->SetType(Image::Type::Sliced);
  UIMesh m;
  img->BuildMesh(m);
  EXPECT_EQ(m.vertices.size(), 36u);  // nine quads
  std::set<float> xs;
  for (auto& v : m.vertices) xs.insert(v.position.x);
  EXPECT_EQ(xs, (std::set<float>{-200, -170, 170, 200}));
  img->SetFillCenter(false);
  // The same mesh is built into again: eight quads give 32 vertices, not 36 + 32, so BuildMesh
  // replaces what was there.
  img->BuildMesh(m);
  EXPECT_EQ(m.vertices.size(), 32u);
  // Smaller than its borders: the borders shrink to meet.
  node->rectTransform().SetSizeDelta({30, 200});
  img->BuildMesh(m);
  xs.clear();
  for (auto& v : m.vertices) xs.insert(v.position.x);
  // Two borders of 30 want 60 units where there are 30, so each gets 15 and both inner edges fall
  // on 0, which the set keeps once.
  EXPECT_EQ(xs, (std::set<float>{-15, 0, 15}));
}

TEST_F(ImageTest, WithoutSpriteItIsAPlainColourQuad) {
  Image* img = MakeImage({100, 100}, nullptr);
  img->SetColor({0, 0, 0, 0.25f});
  UIMesh m;
  img->BuildMesh(m);
  EXPECT_EQ(m.vertices.size(), 4u);
  EXPECT_EQ(img->mainTexture(), nullptr);
  EXPECT_FLOAT_EQ(m.vertices[0].color.a, 0.25f);
}

}  // namespace

namespace {

TEST_F(ImageTest, SpriteMeshCoversOnlyTheCoveredPixels) {
  // A 10 x 10 picture whose only opaque pixels are columns 2..4 of rows 6..7 (rows down).
  std::vector<uint8_t> px(10 * 10 * 4, 0);
  // Only the alpha byte is written, so coverage must come from alpha and not from colour.
  for (int y = 6; y <= 7; ++y)
    for (int x = 2; x <= 4; ++x) px[(y * 10 + x) * 4 + 3] = 255;
  Image* img = MakeImage({100, 100}, Sprite::FromTexture(Texture::FromRgba(10, 10, px)));
  UIMesh full;
  img->BuildMesh(full);
  img->SetUseSpriteMesh(true);
  UIMesh tight;
  img->BuildMesh(tight);
  ASSERT_EQ(tight.vertices.size(), 4u);
  float minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9, minV = 1, maxV = 0;
  for (auto& v : tight.vertices) {
    minX = std::min(minX, v.position.x);
    maxX = std::max(maxX, v.position.x);
    minY = std::min(minY, v.position.y);
    maxY = std::max(maxY, v.position.y);
    minV = std::min(minV, v.uv.y);
    maxV = std::max(maxV, v.uv.y);
  }
  // Pixels 2..4 across of a 100-unit rectangle centred on the pivot: -30 to 0.
  EXPECT_FLOAT_EQ(minX, -30);
  EXPECT_FLOAT_EQ(maxX, 0);
  // Rows 6..7 from the top are 2..3 from the bottom: -30 to -10.
  EXPECT_FLOAT_EQ(minY, -30);
  EXPECT_FLOAT_EQ(maxY, -10);
  // V runs down with the rows while y runs up: row 6 begins at 6/10 and row 7 ends at 8/10.
  EXPECT_FLOAT_EQ(minV, 0.6f);
  EXPECT_FLOAT_EQ(maxV, 0.8f);
  // A picture with nothing in it draws nothing.
  img->SetSprite(Sprite::FromTexture(Texture::FromRgba(4, 4, {})));
  // The mesh still holds four vertices from the last build, so an empty result also shows they
  // were cleared.
  img->BuildMesh(tight);
  EXPECT_TRUE(tight.vertices.empty());
}

}  // namespace
