// Draws small scenes offscreen and reads pixels where the rectangle model and the camera
// put things. The surface is a third of the reference size: 375 x 812 pixels, so one pixel
// is three canvas units.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/particle_system.h"
#include "engine/media/sprite_renderer.h"
#include "engine/render/renderer.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/text.h"
#include "tests/engine/render/scene_fixture.h"

using namespace engine;

namespace {

struct Rgba {
  int r, g, b, a;
  bool operator==(const Rgba&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Rgba& c) {
  return o << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

constexpr Rgba kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kYellow{255, 255, 0, 255}, kWhite{255, 255, 255, 255};
constexpr Color kRedC{1, 0, 0}, kGreenC{0, 1, 0}, kBlueC{0, 0, 1}, kYellowC{1, 1, 0}, kWhiteC{1, 1, 1};

class RenderTest : public enginetest::SceneTest {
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
  Rgba At(int x, int y) const {
    const uint8_t* p = frame->rgba().data() + (static_cast<size_t>(y) * frame->width() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  std::unique_ptr<Renderer> renderer;
  TexturePtr frame;
};

TEST_F(RenderTest, ImageAnchoredTopLeftSitsSixtyUnitsInFromTheCorner) {
  // Anchor and pivot (0, 1), local position (60, -60), 300 x 150: pixels 20..120 x 20..70.
  Panel(canvasNode, "Back", {0, 1}, {0, 1}, {60, -60}, {300, 150}, kRedC);
  Draw();
  EXPECT_EQ(At(21, 21), kRed);
  EXPECT_EQ(At(118, 68), kRed);
  EXPECT_EQ(At(18, 40), kBlack);   // left of it
  EXPECT_EQ(At(60, 18), kBlack);   // above it
  EXPECT_EQ(At(122, 40), kBlack);  // right of it
  EXPECT_EQ(At(60, 72), kBlack);   // below it
  EXPECT_EQ(frame->width(), 375);
  EXPECT_EQ(frame->height(), 812);
}

TEST_F(RenderTest, StretchedImageFollowsTheLiveCanvasHeight) {
  // Anchors (0, 0)-(1, 1) with 30-unit insets: 10 pixels from every edge of the surface.
  auto* g = Panel(canvasNode, "Fill", {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0}, kGreenC);
  auto& rt = g->node().rectTransform();
  rt.SetAnchorMax({1, 1});
  rt.SetOffsetMin({30, 30});
  rt.SetOffsetMax({-30, -30});
  Draw();
  EXPECT_EQ(At(11, 11), kGreen);
  EXPECT_EQ(At(363, 800), kGreen);
  EXPECT_EQ(At(8, 400), kBlack);
  EXPECT_EQ(At(200, 803), kBlack);
}

TEST_F(RenderTest, RotatedImageTurnsAboutItsPivot) {
  // 300 x 60 at the centre (187.5, 406), turned 90 degrees: 20 pixels wide, 100 high.
  auto* g = Panel(canvasNode, "Bar", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 60}, kGreenC);
  g->node().SetLocalEulerAngles({0, 0, 90});
  Draw();
  EXPECT_EQ(At(187, 406 - 40), kGreen);  // outside the unturned bar
  EXPECT_EQ(At(187, 406 + 40), kGreen);
  EXPECT_EQ(At(187 + 40, 406), kBlack);  // inside the unturned bar
  EXPECT_EQ(At(187 - 40, 406), kBlack);
}

TEST_F(RenderTest, TintAndAlphaBlendOverWhatIsBelow) {
  Panel(canvasNode, "Under", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 600}, kWhiteC);
  Panel(canvasNode, "Over", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300}, {1, 0, 0, 0.5f});
  Draw();
  Rgba c = At(187, 406);
  // The software blender rounds in 8 bits.
  EXPECT_NEAR(c.r, 255, 3);
  EXPECT_NEAR(c.g, 128, 3);
  EXPECT_NEAR(c.b, 128, 3);
  EXPECT_EQ(At(187 + 70, 406), kWhite);
}

// Children are clipped by every mask above them; the masking node itself is not.
TEST_F(RenderTest, ChildIsClippedByNestedMasks) {
  // Outer mask: 300 x 300 at the centre (pixels 137.5..237.5 x 356..456), 30 units of
  // padding on its left (so from x = 147.5).
  auto* outer = Place(canvasNode, "Outer", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300});
  outer->AddComponent<RectMask2D>()->SetPadding(30, 0, 0, 0);
  // Inner mask shifted 150 right: pixels 187.5..287.5 horizontally.
  auto* inner = Place(outer, "Inner", {0.5f, 0.5f}, {0.5f, 0.5f}, {150, 0}, {300, 300});
  inner->AddComponent<RectMask2D>();
  auto* innerPanel = inner->AddComponent<Graphic>();
  innerPanel->SetColor({0, 0, 1, 1});
  // A wide child of the inner mask, 900 x 150, centred on the canvas.
  Panel(inner, "Child", {0.5f, 0.5f}, {0.5f, 0.5f}, {-150, 0}, {900, 150}, kRedC);
  Draw();
  EXPECT_EQ(At(200, 406), kRed);        // inside both masks
  EXPECT_EQ(At(235, 406), kRed);
  EXPECT_EQ(At(160, 406), kBlack);      // inside the outer mask only
  EXPECT_EQ(At(240, 406), kBlack);      // inside the inner mask only: the inner panel is
                                        // clipped by the outer mask too
  EXPECT_EQ(At(300, 406), kBlack);      // inside neither, still inside the child
  EXPECT_EQ(At(220, 370), kBlue);       // the inner mask's own panel, clipped by the outer
  EXPECT_EQ(At(250, 370), kBlack);
}

TEST_F(RenderTest, MaskWithoutItsGraphicHidesItButClipsChildren) {
  auto* m = Place(canvasNode, "Mask", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300});
  m->AddComponent<Graphic>()->SetColor(kWhiteC);
  m->AddComponent<Mask>()->showMaskGraphic = false;
  Panel(m, "Child", {0.5f, 0.5f}, {0.5f, 0.5f}, {150, 0}, {300, 60}, kRedC);
  Draw();
  EXPECT_EQ(At(200, 406), kRed);
  EXPECT_EQ(At(250, 406), kBlack);  // child outside the mask
  EXPECT_EQ(At(150, 380), kBlack);  // the mask's own graphic is not drawn
}

// A 30 x 30 sprite with a 10-pixel red frame around a blue middle, at 1 pixel per unit:
// with the canvas's 3 reference pixels per unit a sliced frame is 30 units (10 pixels here)
// wide whatever the image's size; a simple image stretches it with the rest.
TEST_F(RenderTest, SlicedImageKeepsItsBordersWhileSimpleStretchesThem) {
  std::vector<uint8_t> px(30 * 30 * 4);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) {
      bool frameEdge = x < 10 || x >= 20 || y < 10 || y >= 20;
      uint8_t* p = px.data() + (y * 30 + x) * 4;
      p[0] = frameEdge ? 255 : 0;
      p[2] = frameEdge ? 0 : 255;
      p[3] = 255;
    }
  auto sprite = std::make_shared<Sprite>(Texture::FromRgba(30, 30, px), Rect{0, 0, 30, 30}, Vec2{0.5f, 0.5f}, 1,
                                         SpriteBorder{10, 10, 10, 10});
  struct Case {
    Image::Type type;
    float y;    // units from the centre
    Rgba at15;  // 15 pixels in from the left edge of the 600-unit (200-pixel) image
  };
  const Case cases[] = {{Image::Type::Sliced, 300, kBlue}, {Image::Type::Simple, -300, kRed}};
  for (const Case& c : cases) {
    auto* n = Place(canvasNode, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, c.y}, {600, 150});
    auto* img = n->AddComponent<Image>();
    img->SetSprite(sprite);
    img->SetType(c.type);
  }
  Draw();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type == Image::Type::Sliced ? "sliced" : "simple");
    int left = 88, y = static_cast<int>(406 - c.y / 3);  // 187.5 - 100
    EXPECT_EQ(At(left + 5, y), kRed);
    EXPECT_EQ(At(left + 15, y), c.at15);
    EXPECT_EQ(At(187, y), kBlue);
  }
}

TEST_F(RenderTest, TextLabelIsDrawnInsideItsRectangle) {
  // 600 x 150 units at the centre: pixels 87.5..287.5 x 381..431.
  auto* n = Place(canvasNode, "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 150});
  auto* text = n->AddComponent<Text>();
  text->SetText("MWMWMW");
  text->SetFontSize(90);
  text->SetAlignment(TextAnchor::MiddleCenter);
  text->SetColor(kWhiteC);
  loop().RunHeadlessFrames(1);
  Draw();
  int inside = 0, outside = 0;
  for (int y = 360; y < 452; ++y)
    for (int x = 60; x < 315; ++x) {
      bool lit = At(x, y).r > 128;
      bool in = x >= 87 && x <= 288 && y >= 381 && y <= 431;
      (in ? inside : outside) += lit;
    }
  EXPECT_GT(inside, 400);  // glyphs, drawn
  EXPECT_EQ(outside, 0);
  // The label was set at the screen's resolution: a third of a pixel per unit.
  EXPECT_FLOAT_EQ(text->pixelScale(), 1.0f / 3);
}

// A graphic that supplies its own triangles: one right triangle in its lower-left half.
class Wedge : public Graphic {
 public:
  void PopulateMesh(UIMesh& mesh) override {
    mesh.Clear();
    Rect r = node().rectTransform().rect();
    int a = mesh.AddVertex(r.min(), {0, 1}, color());
    int b = mesh.AddVertex({r.x, r.y + r.height}, {0, 0}, color());
    int c = mesh.AddVertex({r.x + r.width, r.y}, {1, 1}, color());
    mesh.AddTriangle(a, b, c);
  }
};

TEST_F(RenderTest, CustomMeshIsDrawnAsGiven) {
  auto* n = Place(canvasNode, "Wedge", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300});
  n->AddComponent<Wedge>()->SetColor(kYellowC);
  Draw();
  EXPECT_EQ(At(187 - 40, 406 + 40), kYellow);  // near the lower-left corner
  EXPECT_EQ(At(187 + 40, 406 - 40), kBlack);   // the upper-right half is empty
}

// A textured graphic: the texture is sampled with (0, 0) at its top-left.
class Picture : public Graphic {
 public:
  TexturePtr texture;
  TexturePtr mainTexture() const override { return texture; }
};

TEST_F(RenderTest, TextureIsSampledTopDownAndUploadedAgainWhenItChanges) {
  // Top half red, bottom half blue.
  std::vector<uint8_t> px(4 * 4 * 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      uint8_t* p = px.data() + (y * 4 + x) * 4;
      p[0] = y < 2 ? 255 : 0;
      p[2] = y < 2 ? 0 : 255;
      p[3] = 255;
    }
  auto tex = Texture::FromRgba(4, 4, px);
  auto* n = Place(canvasNode, "Picture", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300});
  auto* pic = n->AddComponent<Picture>();
  pic->texture = tex;
  Draw();
  EXPECT_EQ(At(187, 406 - 30), kRed);
  EXPECT_EQ(At(187, 406 + 30), kBlue);

  // New pixels in the same texture show in the next frame.
  auto& rgba = tex->mutableRgba();
  for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = 0, rgba[i + 1] = 255, rgba[i + 2] = 0;
  Draw();
  EXPECT_EQ(At(187, 406 - 30), kGreen);
  EXPECT_EQ(renderer->uploadedTextureCount(), 1);

  // A texture nobody holds is let go.
  pic->texture.reset();
  tex.reset();
  Draw();
  EXPECT_EQ(renderer->uploadedTextureCount(), 0);
}

TEST_F(RenderTest, OverlayCanvasDrawsAboveTheSceneCanvasBySortingOrder) {
  auto* toasts = MakeCanvas("Toasts", RenderMode::ScreenSpaceOverlay, 1);
  auto* windows = MakeCanvas("Windows", RenderMode::ScreenSpaceOverlay, 0);
  Panel(canvasNode, "Scene", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 900}, kRedC);
  Panel(windows, "Window", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 600}, kBlueC);
  Panel(toasts, "Toast", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300}, kYellowC);
  Draw();
  EXPECT_EQ(At(187, 406), kYellow);
  EXPECT_EQ(At(187 + 70, 406), kBlue);
  EXPECT_EQ(At(187 + 120, 406), kRed);
}

TEST_F(RenderTest, InactiveNodesAndDisabledGraphicsDrawNothing) {
  auto* a = Panel(canvasNode, "A", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300}, kRedC);
  Panel(&a->node(), "Child", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {150, 150}, kGreenC);
  auto* b = Panel(canvasNode, "B", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 300}, {300, 300}, kBlueC);
  a->node().SetActive(false);
  b->SetEnabled(false);
  Draw();
  EXPECT_EQ(At(187, 406), kBlack);
  EXPECT_EQ(At(187, 306), kBlack);
}

// At the full reference size a screen-sized picture is drawn whole (SDL's software filler
// once crashed on triangles this large).
TEST_F(RenderTest, FullScreenPictureAtTheReferenceSize) {
  renderer = Renderer::Offscreen(1125, 2436);
  ASSERT_TRUE(renderer);
  auto* n = Place(canvasNode, "Bg", {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  n->rectTransform().SetAnchorMax({1, 1});
  auto* pic = n->AddComponent<Picture>();
  pic->texture = Solid(1125, 2436, 0, 0, 255);
  n->SetLocalEulerAngles({0, 0, 0.5f});  // a hair off square: triangles, not a copy
  Draw();
  EXPECT_EQ(At(562, 1218), kBlue);
  EXPECT_EQ(At(30, 30), kBlue);
  EXPECT_EQ(At(1100, 2400), kBlue);
}

// World sprites go through the camera: 60 degrees of view at z -10, so at the game's depth
// (z 10, 20 units away) the screen is 2 * 20 * tan(30) = 23.09 units high.
class WorldTest : public RenderTest {
 protected:
  SpriteRenderer* AddSprite(const std::string& name, Vec3 position, TexturePtr tex, int order = 0,
                            Node* parent = nullptr) {
    auto n = Node::Create(name);
    if (parent) n->SetParent(parent);
    n->SetLocalPosition(position);
    auto* sr = n->AddComponent<SpriteRenderer>();
    sr->SetSprite(Sprite::FromTexture(std::move(tex), 100));
    sr->SetSortingOrder(order);
    return sr;
  }
  static constexpr float kPixelsPerUnit = 812 / 23.094011f;
};

TEST_F(WorldTest, SpriteAtTheCameraCentreIsDrawnAtTheScreenCentreAtItsWorldSize) {
  // 100 x 100 pixels at 100 pixels per unit: one unit, 35 pixels square.
  AddSprite("Target", {0, 0, 10}, Solid(100, 100, 0, 0, 255));
  Draw();
  EXPECT_EQ(At(187, 406), kBlue);
  EXPECT_EQ(At(187 + 15, 406 + 15), kBlue);
  EXPECT_EQ(At(187 + 20, 406), kBlack);
  EXPECT_EQ(At(187, 406 - 20), kBlack);
}

TEST_F(WorldTest, GameWorldUnitsLandWhereTheGameExpects) {
  // The game's root sits at z 10; the target 4 units up, a knife 7 units down.
  auto root = Node::Create("Root");
  root->SetLocalPosition({0, 0, 10});
  AddSprite("Target", {0, 4, 0}, Solid(100, 100, 255, 0, 0), 1, root.get());
  AddSprite("Knife", {0, -7, 0}, Solid(100, 100, 0, 255, 0), 0, root.get());
  Draw();
  int targetY = static_cast<int>(std::lround(406 - 4 * kPixelsPerUnit));
  int knifeY = static_cast<int>(std::lround(406 + 7 * kPixelsPerUnit));
  EXPECT_EQ(At(187, targetY), kRed);
  EXPECT_EQ(At(187, targetY - 25), kBlack);
  EXPECT_EQ(At(187, knifeY), kGreen);
  EXPECT_EQ(At(187, knifeY + 25), kBlack);
}

TEST_F(WorldTest, SpritesSortByOrderAndDrawOverTheSceneCanvas) {
  // A full-screen background on the scene canvas stays behind the world.
  Panel(canvasNode, "Bg", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1125, 2436}, kWhiteC);
  AddSprite("High", {0.5f, 0, 10}, Solid(100, 100, 255, 0, 0), 2);
  AddSprite("Low", {0, 0, 10}, Solid(100, 100, 0, 0, 255), 1);
  // An overlay is above everything.
  auto* overlay = MakeCanvas("Window", RenderMode::ScreenSpaceOverlay, 0);
  Panel(overlay, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -300}, {60, 60}, kYellowC);
  Draw();
  EXPECT_EQ(At(187 + 5, 406), kRed);   // overlap: the higher order wins
  EXPECT_EQ(At(187 - 12, 406), kBlue);
  EXPECT_EQ(At(20, 20), kWhite);
  EXPECT_EQ(At(187, 506), kYellow);
}

TEST_F(WorldTest, FlippedSpriteMirrorsAboutItsOrigin) {
  // Left half red, right half green.
  std::vector<uint8_t> px(4 * 4 * 4);
  for (int i = 0; i < 16; ++i) {
    px[i * 4 + (i % 4 < 2 ? 0 : 1)] = 255;
    px[i * 4 + 3] = 255;
  }
  auto* sr = AddSprite("Knife", {0, 0, 10}, Texture::FromRgba(4, 4, px));
  sr->SetSprite(Sprite::FromTexture(sr->sprite()->texture(), 4));  // one unit
  Draw();
  EXPECT_EQ(At(187 - 8, 406), kRed);
  EXPECT_EQ(At(187 + 8, 406), kGreen);
  sr->SetFlipX(true);
  Draw();
  EXPECT_EQ(At(187 - 8, 406), kGreen);
  EXPECT_EQ(At(187 + 8, 406), kRed);
}

TEST_F(WorldTest, WorldSpaceCanvasIsSeenThroughTheCamera) {
  // A canvas in the world at the game's depth, 100 canvas units to the world unit.
  auto* world = MakeCanvas("World", RenderMode::WorldSpace, 0);
  world->SetLocalPosition({0, 0, 10});
  world->SetLocalScale({0.01f, 0.01f, 1});
  world->rectTransform().SetSizeDelta({400, 400});
  auto* g = Panel(world, "Sign", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {100, 100}, kRedC);
  Draw();
  // One world unit up from the centre, one unit square.
  int y = static_cast<int>(std::lround(406 - kPixelsPerUnit));
  EXPECT_EQ(At(187, y), kRed);
  EXPECT_EQ(At(187 + 12, y + 12), kRed);
  EXPECT_EQ(At(187, 406), kBlack);
  EXPECT_EQ(At(187 + 22, y), kBlack);
  // Taps find it through the same projection.
  EXPECT_EQ(EventSystem::Raycast({187, static_cast<float>(y)}), g);
  EXPECT_EQ(EventSystem::Raycast({187, 406}), nullptr);
  Vec2 local = EventSystem::ScreenToLocal(g->node(), {187.5f + kPixelsPerUnit / 4, 406 - kPixelsPerUnit});
  EXPECT_NEAR(local.x, 25, 0.5);
  EXPECT_NEAR(local.y, 0, 0.5);
}

TEST_F(WorldTest, WorldParticlesAreDrawnAtTheirEmitterUnlessACanvasDrawsThem) {
  auto n = Node::Create("Hit Particle");
  n->SetLocalPosition({0, -4, 10});
  auto* ps = n->AddComponent<ParticleSystem>();
  ParticleSettings s;
  s.shape = ParticleSettings::Shape::Point;
  s.startSpeed = {0, 0};
  s.startSize = {1, 1};
  s.startLifetime = {10, 10};
  s.startColor = {0, 1, 0, 1};
  s.rate = 0;
  s.playOnAwake = false;
  s.worldSpace = true;
  ps->SetSettings(s);
  ps->Emit(1);
  Draw();
  // One white-textured quad, one unit square, four units below the centre.
  int y = static_cast<int>(std::lround(406 + 4 * kPixelsPerUnit));
  EXPECT_EQ(At(187, y), kGreen);
  EXPECT_EQ(At(187 + 12, y - 12), kGreen);
  EXPECT_EQ(At(187 + 22, y), kBlack);
  ps->SetDrawnByCanvas(true);
  Draw();
  EXPECT_EQ(At(187, y), kBlack);
}

TEST_F(WorldTest, NothingBehindTheCameraIsDrawn) {
  AddSprite("Behind", {0, 0, -20}, Solid(100, 100, 255, 0, 0));
  Draw();
  EXPECT_EQ(At(187, 406), kBlack);
}

}  // namespace
