// What the draw list leaves out and how it marks runs: opaque runs (drawn unblended), triangles
// with no alpha, and, with an accelerated renderer, everything under a full-screen opaque quad
// and the clear margins of pictures (the renderer's scissor).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>

#include "engine/render/draw_list.h"
#include "engine/render/driver_allocations.h"
#include "engine/render/hidden_fill.h"
#include "engine/render/renderer.h"

using namespace engine;

namespace {

TexturePtr Solid(uint8_t alpha) { return Texture::FromRgba(2, 2, std::vector<uint8_t>(16, alpha)); }

struct Quad {
  DrawVertex v[4];
  int32_t idx[6] = {0, 1, 2, 2, 3, 0};
  Quad(float x0, float y0, float x1, float y1, float alpha = 1) {
    Vec2 p[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (int i = 0; i < 4; ++i) v[i] = {p[i], {p[i].x > x0 ? 1.0f : 0.0f, p[i].y > y0 ? 1.0f : 0.0f}, {1, 1, 1, alpha}};
  }
};

DrawList Accelerated(Vec2 target) {
  DrawList list;
  list.SetSoftwareRaster(false);
  list.SetTargetSize(target);
  return list;
}

TEST(DrawOnlyWhatShowsTest, RunsAreOpaqueOnlyWithAnOpaqueTextureAndFullAlpha) {
  struct Case {
    const char* name;
    TexturePtr texture;
    float alpha;
    bool opaque;
  } cases[] = {
      {"plain colour", nullptr, 1, true},
      {"opaque picture", Solid(255), 1, true},
      {"picture with a see-through pixel", Solid(254), 1, false},
      {"faded opaque picture", Solid(255), 0.99f, false},
  };
  for (const auto& c : cases) {
    DrawList list;
    Quad q(0, 0, 10, 10, c.alpha);
    list.AddTriangles(c.texture, q.v, 4, q.idx, 6, ScreenClip{});
    ASSERT_EQ(list.runs().size(), 1u) << c.name;
    EXPECT_EQ(list.runs()[0].opaque, c.opaque) << c.name;
  }
}

TEST(DrawOnlyWhatShowsTest, OpaqueAndBlendedMeshesOfOnePictureGoInSeparateRunsInOrder) {
  DrawList list;
  auto t = Solid(255);
  Quad a(0, 0, 10, 10), b(5, 5, 15, 15, 0.5f), c(8, 8, 20, 20);
  list.AddTriangles(t, a.v, 4, a.idx, 6, ScreenClip{});
  list.AddTriangles(t, b.v, 4, b.idx, 6, ScreenClip{});
  list.AddTriangles(t, c.v, 4, c.idx, 6, ScreenClip{});
  ASSERT_EQ(list.runs().size(), 3u);
  EXPECT_TRUE(list.runs()[0].opaque);
  EXPECT_FALSE(list.runs()[1].opaque);
  EXPECT_TRUE(list.runs()[2].opaque);
}

TEST(DrawOnlyWhatShowsTest, TrianglesWithNoAlphaAtAnyCornerAreLeftOut) {
  DrawList list;
  Quad q(0, 0, 10, 10);
  q.v[0].color.a = q.v[1].color.a = q.v[2].color.a = 0;  // the first triangle is invisible
  list.AddTriangles(nullptr, q.v, 4, q.idx, 6, ScreenClip{});
  EXPECT_EQ(list.triangleCount(), 1) << "a triangle with one visible corner still draws";
  Quad faint(0, 0, 10, 10, 0.001f);  // rounds to alpha 0
  list.AddTriangles(nullptr, faint.v, 4, faint.idx, 6, ScreenClip{});
  EXPECT_EQ(list.triangleCount(), 1);
}

TEST(DrawOnlyWhatShowsTest, AFullScreenOpaqueQuadHidesWhatCameBeforeOnAcceleratedRenderers) {
  struct Case {
    const char* name;
    Quad cover;
    TexturePtr texture;
    bool covers;
  } cases[] = {
      {"exactly the screen", Quad(0, 0, 100, 200), Solid(255), true},
      {"past every edge (aspect fill)", Quad(-30, -1, 130, 201), Solid(255), true},
      {"a pixel short at the bottom", Quad(0, 0, 100, 199), Solid(255), false},
      {"see-through picture", Quad(0, 0, 100, 200), Solid(128), false},
      {"faded", Quad(0, 0, 100, 200, 0.5f), nullptr, false},
  };
  for (auto& c : cases) {
    DrawList list = Accelerated({100, 200});
    Quad under(10, 10, 50, 50);
    list.AddTriangles(Solid(255), under.v, 4, under.idx, 6, ScreenClip{});
    list.AddTriangles(c.texture, c.cover.v, 4, c.cover.idx, 6, ScreenClip{});
    EXPECT_EQ(list.coversTarget(), c.covers) << c.name;
    EXPECT_EQ(list.triangleCount(), c.covers ? 2 : 4) << c.name;
  }
  // Turned a little, the quad leaves corners of the screen uncovered.
  DrawList list = Accelerated({100, 200});
  Quad turned(0, 0, 100, 200);
  turned.v[1].position = {100, 3};
  list.AddTriangles(nullptr, turned.v, 4, turned.idx, 6, ScreenClip{});
  EXPECT_FALSE(list.coversTarget());
  // The software renderer keeps everything: its cut pieces can leave seams between them.
  DrawList soft;
  soft.SetTargetSize({100, 200});
  Quad full(0, 0, 100, 200);
  soft.AddTriangles(nullptr, full.v, 4, full.idx, 6, ScreenClip{});
  EXPECT_FALSE(soft.coversTarget());
}

TEST(DrawOnlyWhatShowsTest, LargeTrianglesAreCutOnlyForTheSoftwareRenderer) {
  Quad big(0, 0, 1000, 1000);
  DrawList soft;
  soft.AddTriangles(nullptr, big.v, 4, big.idx, 6, ScreenClip{});
  EXPECT_GT(soft.triangleCount(), 2);
  DrawList fast = Accelerated({2000, 2000});
  fast.AddTriangles(nullptr, big.v, 4, big.idx, 6, ScreenClip{});
  EXPECT_EQ(fast.triangleCount(), 2);
}

// A w x h picture, clear but for the block [x0, x1) x [y0, y1) of random-ish colours.
TexturePtr Framed(int w, int h, int x0, int y0, int x1, int y1) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 0);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(x * 37 + y * 11), p[1] = static_cast<uint8_t>(x * 5 + y * 67);
      p[2] = static_cast<uint8_t>(200 - x * 3), p[3] = static_cast<uint8_t>(120 + (x + y) % 100);
    }
  return Texture::FromRgba(w, h, std::move(px));
}

// The quad centred on `c`, `size` pixels a side, turned by `degrees`.
Quad Turned(Vec2 c, float size, float degrees) {
  Quad q(0, 0, 1, 1);
  float a = degrees * 3.14159265f / 180, cs = std::cos(a) * size / 2, sn = std::sin(a) * size / 2;
  const Vec2 corner[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (int i = 0; i < 4; ++i)
    q.v[i].position = {c.x + corner[i].x * cs - corner[i].y * sn, c.y + corner[i].x * sn + corner[i].y * cs};
  return q;
}

TEST(DrawOnlyWhatShowsTest, APicturesClearMarginsAreLeftOutByTheBoxOfWhatShows) {
  auto framed = Framed(20, 10, 5, 2, 9, 6);  // visible texels x 5..8, y 2..5
  struct Case {
    const char* name;
    TexturePtr texture;
    Quad quad;
    bool narrowed;
    PixelRect box;  // expected when narrowed
  } cases[] = {
      // 5 pixels a texel: visible 25..45 x 10..30, one texel more each side.
      {"one picture, five pixels a texel", framed, Quad(0, 0, 100, 50), true, {20, 5, 50, 35}},
      {"shifted", framed, Quad(100, 100, 200, 150), true, {120, 105, 150, 135}},
      {"visible to the right edge keeps that side", Framed(20, 10, 5, 2, 20, 6), Quad(0, 0, 100, 50), true,
       {20, 5, 100, 35}},
      {"visible everywhere but one corner texel", Framed(4, 4, 0, 0, 4, 3), Quad(0, 0, 40, 40), false, {}},
      {"an opaque picture", Solid(255), Quad(0, 0, 100, 50), false, {}},
      {"a see-through picture without margins", Solid(100), Quad(0, 0, 100, 50), false, {}},
  };
  for (auto& c : cases) {
    DrawList list = Accelerated({400, 400});
    list.AddTriangles(c.texture, c.quad.v, 4, c.quad.idx, 6, ScreenClip{});
    ASSERT_EQ(list.runs().size(), 1u) << c.name;
    const auto& run = list.runs()[0];
    EXPECT_EQ(list.triangleCount(), 2) << c.name << ": the triangles stay as they were";
    EXPECT_EQ(run.narrowed, c.narrowed) << c.name;
    if (!c.narrowed || !run.narrowed) continue;
    EXPECT_NEAR(run.changes.x0, c.box.x0, 1e-3) << c.name;
    EXPECT_NEAR(run.changes.y0, c.box.y0, 1e-3) << c.name;
    EXPECT_NEAR(run.changes.x1, c.box.x1, 1e-3) << c.name;
    EXPECT_NEAR(run.changes.y1, c.box.y1, 1e-3) << c.name;
  }
}

TEST(DrawOnlyWhatShowsTest, OnlyQuadsWithOneAffineMapAndOneColourAreNarrowed) {
  auto framed = Framed(20, 20, 8, 8, 12, 12);
  Quad turned = Turned({200, 200}, 200, 30);
  Quad skewed = Quad(0, 0, 100, 100);
  skewed.v[2].position = {130, 100};  // no longer a parallelogram
  Quad tinted = Quad(0, 0, 100, 100);
  tinted.v[1].color = {1, 0, 0, 1};
  Quad flipped = Quad(0, 0, 100, 100);
  for (auto& v : flipped.v) v.uv.x = 1 - v.uv.x;
  struct Case {
    const char* name;
    Quad quad;
    bool narrowed;
  } cases[] = {
      {"turned", turned, true}, {"mirrored", flipped, true}, {"skewed", skewed, false}, {"two colours", tinted, false}};
  for (auto& c : cases) {
    DrawList list = Accelerated({400, 400});
    list.AddTriangles(framed, c.quad.v, 4, c.quad.idx, 6, ScreenClip{});
    ASSERT_EQ(list.runs().size(), 1u) << c.name;
    EXPECT_EQ(list.runs()[0].narrowed, c.narrowed) << c.name;
  }
  // Turned by 30 degrees, the visible middle (a fifth of each side, plus a texel) is still far
  // inside the turned quad's own box.
  DrawList list = Accelerated({400, 400});
  list.AddTriangles(framed, turned.v, 4, turned.idx, 6, ScreenClip{});
  const PixelRect b = list.runs()[0].changes;
  const float half = 30 * (std::cos(0.5236f) + std::sin(0.5236f));  // 6 texels of 10 pixels, turned
  EXPECT_NEAR(b.x0, 200 - half, 0.01f);
  EXPECT_NEAR(b.x1, 200 + half, 0.01f);
  EXPECT_NEAR(b.y0, 200 - half, 0.01f);
  EXPECT_NEAR(b.y1, 200 + half, 0.01f);
}

TEST(DrawOnlyWhatShowsTest, AWhollyClearPictureDrawsNothingAndMeshesOfOneRunJoinTheirBoxes) {
  DrawList list = Accelerated({400, 400});
  Quad q(0, 0, 100, 100);
  list.AddTriangles(Texture::FromRgba(4, 4, std::vector<uint8_t>(64, 0)), q.v, 4, q.idx, 6, ScreenClip{});
  EXPECT_EQ(list.triangleCount(), 0);

  auto framed = Framed(20, 20, 8, 8, 12, 12);  // visible 40..60 of 100 pixels, box 35..65
  Quad a(0, 0, 100, 100), b(200, 100, 300, 200);
  list.AddTriangles(framed, a.v, 4, a.idx, 6, ScreenClip{});
  list.AddTriangles(framed, b.v, 4, b.idx, 6, ScreenClip{});
  ASSERT_EQ(list.runs().size(), 1u);
  const auto& run = list.runs()[0];
  EXPECT_TRUE(run.narrowed);
  EXPECT_NEAR(run.changes.x0, 35, 1e-3);
  EXPECT_NEAR(run.changes.y0, 35, 1e-3);
  EXPECT_NEAR(run.changes.x1, 265, 1e-3);
  EXPECT_NEAR(run.changes.y1, 165, 1e-3);
  // A mesh that shows everywhere widens the box to all of its triangles.
  Quad c(0, 300, 50, 350);
  DrawVertex tri[3] = {c.v[0], c.v[1], c.v[2]};
  int32_t idx[3] = {0, 1, 2};
  list.AddTriangles(framed, tri, 3, idx, 3, ScreenClip{});
  EXPECT_NEAR(list.runs()[0].changes.y1, 350, 1e-3);

  // The software renderer draws every quad as it comes.
  DrawList soft;
  soft.AddTriangles(framed, a.v, 4, a.idx, 6, ScreenClip{});
  EXPECT_FALSE(soft.runs()[0].narrowed);
}


// The window's OpenGL renderer (Mesa's, with bilinear filtering) on SDL's offscreen video
// driver, where the machine has one.
struct GlWindow {
  DriverAllocations driver;
  SDL_Window* window = nullptr;
  std::unique_ptr<Renderer> renderer;
  explicit GlWindow(int size) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    window = SDL_CreateWindow("gl", 0, 0, size, size, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window) renderer = Renderer::ForWindow(window, false, true);
  }
  ~GlWindow() {
    renderer.reset();
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

// The list as a renderer that has never seen it draws it (nothing from a picture); null when
// it could not, or took something from a picture after all.
TexturePtr DrawnAfresh(const DrawList& list) {
  GlWindow once(96);
  if (!once.renderer) return nullptr;
  once.renderer->Draw(list);
  return once.renderer->lastRunsFromPicture() == 0 ? once.renderer->ReadPixels() : nullptr;
}

TexturePtr Pattern(int size, int seed) {
  std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
  for (size_t i = 0; i < px.size(); ++i) px[i] = (i % 4 == 3) ? 255 : static_cast<uint8_t>(i * 29 + seed * 71);
  return Texture::FromRgba(size, size, std::move(px));
}

// The scissor leaves out only pixels the picture leaves as they were: drawn with and without
// it over a patterned background, the pixels are the same at every turn and scale.
TEST(DrawOnlyWhatShowsTest, TheNarrowedDrawingChangesNoPixel) {
  GlWindow gl(96);
  if (!gl.renderer) GTEST_SKIP() << "no OpenGL renderer for an offscreen window here";
  auto& renderer = gl.renderer;
  auto background = Pattern(16, 0);
  auto framed = Framed(24, 24, 7, 9, 15, 13);
  struct Case {
    float size, degrees;
  } cases[] = {{24, 0}, {72, 0}, {17, 0}, {60, 33}, {80, 90}, {50, 200}, {140, 12}};
  for (const auto& c : cases) {
    TexturePtr pictures[2];
    for (int narrowed = 0; narrowed < 2; ++narrowed) {
      DrawList list;
      list.SetSoftwareRaster(!narrowed);  // the same triangles: none is large enough to cut
      list.SetTargetSize({96, 96});
      Quad back(0, 0, 96, 96);
      list.AddTriangles(background, back.v, 4, back.idx, 6, ScreenClip{});
      Quad q = Turned({48.3f, 47.6f}, c.size, c.degrees);
      list.AddTriangles(framed, q.v, 4, q.idx, 6, ScreenClip{});
      ASSERT_EQ(list.runs().back().narrowed, narrowed == 1) << c.size << " " << c.degrees;
      renderer->Draw(list);
      pictures[narrowed] = renderer->ReadPixels();
      ASSERT_TRUE(pictures[narrowed]);
    }
    EXPECT_EQ(pictures[0]->rgba(), pictures[1]->rgba()) << "size " << c.size << ", turned " << c.degrees;
  }
}

// A full-screen background that stays is drawn once into a picture and copied from it: every
// frame comes out as a renderer drawing it afresh draws it, and another background (or the
// same one moved) is drawn directly until it has stayed in turn.
TEST(DrawOnlyWhatShowsTest, AStillBackgroundIsCopiedFromItsPictureWithTheSamePixels) {
  GlWindow gl(96);
  if (!gl.renderer) GTEST_SKIP() << "no OpenGL renderer for an offscreen window here";
  auto backgrounds = std::vector<TexturePtr>{Pattern(13, 1), Pattern(40, 2)};
  auto sprite = Framed(24, 24, 7, 9, 15, 13);
  auto frame = [&](int n, const TexturePtr& bg, float shift) {
    DrawList list = Accelerated({96, 96});
    Quad back(-3 + shift, -2, 99 + shift, 97);  // scaled, past every edge
    list.AddTriangles(bg, back.v, 4, back.idx, 6, ScreenClip{});
    Quad q = Turned({40.0f + n * 3.1f, 50}, 40, n * 17.0f);  // something moves every frame
    list.AddTriangles(sprite, q.v, 4, q.idx, 6, ScreenClip{});
    return list;
  };
  struct Step {
    int background;
    float shift;
    bool fromPicture;
  } steps[] = {{0, 0, false}, {0, 0, false}, {0, 0, true},  {0, 0, true},  {0, 0, true},
               {1, 0, false}, {1, 0, false}, {1, 0, true}, {1, 2, false}, {1, 2, false}, {1, 2, true}};
  int n = 0;
  for (const auto& step : steps) {
    DrawList list = frame(n, backgrounds[step.background], step.shift);
    gl.renderer->Draw(list);
    EXPECT_EQ(gl.renderer->lastBackgroundFromPicture(), step.fromPicture) << "frame " << n;
    auto picture = gl.renderer->ReadPixels();
    // A renderer that has never seen the background before draws it directly.
    auto reference = DrawnAfresh(list);
    ASSERT_TRUE(picture && reference);
    EXPECT_EQ(picture->rgba(), reference->rgba()) << "frame " << n;
    ++n;
  }
}

// The full-screen layers right over the background (a window's dimming) join it in the
// picture once they have stayed too; while one changes (a fade) the picture keeps serving the
// background alone, and when the layer goes the background is drawn into it alone again.
// Every frame has the pixels of a renderer drawing it afresh.
TEST(DrawOnlyWhatShowsTest, AStillDimmingLayerJoinsTheBackgroundsPicture) {
  GlWindow gl(96);
  if (!gl.renderer) GTEST_SKIP() << "no OpenGL renderer for an offscreen window here";
  auto background = Pattern(13, 1);
  auto sprite = Framed(24, 24, 7, 9, 15, 13);
  auto frame = [&](int n, float dim, bool clipped) {
    DrawList list = Accelerated({96, 96});
    Quad back(-3, -2, 99, 97);
    list.AddTriangles(background, back.v, 4, back.idx, 6, ScreenClip{});
    if (dim > 0) {
      Quad shade(0, 0, 96, 96, dim);
      for (auto& v : shade.v) v.color = {0.1f, 0.05f, 0.2f, dim};
      ScreenClip clip;
      if (clipped) {
        clip.active = true;
        clip.rect = {0, 0, 96, 60};
      }
      list.AddTriangles(nullptr, shade.v, 4, shade.idx, 6, clip);
    }
    Quad q = Turned({40.0f + n * 3.1f, 50}, 40, n * 17.0f);  // something moves every frame
    list.AddTriangles(sprite, q.v, 4, q.idx, 6, ScreenClip{});
    return list;
  };
  struct Step {
    float dim;  // 0: no layer
    bool clipped;  // the layer covers part of the screen only: never in the picture
    int fromPicture;  // runs copied from the picture
  } steps[] = {{0, false, 0},   {0, false, 0},   {0, false, 1},   {0.2f, false, 1}, {0.4f, false, 1},
               {0.5f, false, 1}, {0.5f, false, 1}, {0.5f, false, 2}, {0.5f, false, 2}, {0, false, 1},
               {0, false, 1},   {0.5f, true, 1},  {0.5f, true, 1},  {0.5f, true, 1},  {0.5f, true, 1}};
  int n = 0;
  for (const auto& step : steps) {
    DrawList list = frame(n, step.dim, step.clipped);
    gl.renderer->Draw(list);
    EXPECT_EQ(gl.renderer->lastRunsFromPicture(), step.fromPicture) << "frame " << n;
    auto picture = gl.renderer->ReadPixels();
    auto reference = DrawnAfresh(list);
    ASSERT_TRUE(picture && reference);
    EXPECT_EQ(picture->rgba(), reference->rgba()) << "frame " << n;
    ++n;
  }
}

// The picture counts against the upload budget for as long as it is kept: the frames that
// draw a new background beside it (until that one has stayed) keep no more than the budget.
TEST(DrawOnlyWhatShowsTest, AKeptPictureCountsAgainstTheUploadBudgetWhileANewBackgroundIsDrawn) {
  GlWindow gl(96);
  if (!gl.renderer) GTEST_SKIP() << "no OpenGL renderer for an offscreen window here";
  const size_t picture = 96 * 96 * 4, newBackground = 40 * 40 * 4, sprite = 24 * 24 * 4;
  const size_t budget = picture + newBackground + sprite + sprite / 2;
  gl.renderer->SetUploadBudget(budget);
  auto first = Pattern(13, 1), second = Pattern(40, 2);
  auto sprites = std::vector<TexturePtr>{Framed(24, 24, 7, 9, 15, 13), Framed(24, 24, 3, 4, 20, 21)};
  auto frame = [&](const TexturePtr& bg, const TexturePtr& sprite) {
    DrawList list = Accelerated({96, 96});
    Quad back(-3, -2, 99, 97);
    list.AddTriangles(bg, back.v, 4, back.idx, 6, ScreenClip{});
    Quad q(10, 10, 34, 34);
    list.AddTriangles(sprite, q.v, 4, q.idx, 6, ScreenClip{});
    gl.renderer->Draw(list);
  };
  for (int n = 0; n < 3; ++n) frame(first, sprites[0]);
  ASSERT_TRUE(gl.renderer->lastBackgroundFromPicture());
  frame(first, sprites[1]);  // the first sprite is no longer drawn; it fits beside the picture, so it stays
  EXPECT_EQ(gl.renderer->uploadedTextureCount(), 3);
  frame(second, sprites[1]);
  ASSERT_FALSE(gl.renderer->lastBackgroundFromPicture());
  EXPECT_LE(gl.renderer->uploadedBytes() + picture, budget);
  EXPECT_EQ(gl.renderer->uploadedTextureCount(), 2) << "the new background and the sprite drawn";
}

// A plain-colour rectangle is cut where a later opaque rectangle covers whole pixels of it,
// on pixel edges; a gradient, a picture or a cover drawn before it leaves it whole.
TEST(DrawOnlyWhatShowsTest, PlainRectanglesAreCutOnPixelEdgesWhereALaterOpaqueOneCoversThem) {
  auto opaque = Texture::FromRgba(1, 1, {9, 9, 9, 255});
  DrawList list = Accelerated({100, 100});
  Quad coverBefore(0, 0, 5, 5);
  list.AddTriangles(opaque, coverBefore.v, 4, coverBefore.idx, 6, ScreenClip{});
  Quad panel(0, 0, 10, 10, 0.5f);
  list.AddTriangles(nullptr, panel.v, 4, panel.idx, 6, ScreenClip{});
  Quad picture(0, 0, 10, 10, 0.5f);
  list.AddTriangles(Framed(4, 4, 1, 1, 3, 3), picture.v, 4, picture.idx, 6, ScreenClip{});
  Quad cover(2.5f, 2.5f, 7.5f, 7.5f);
  list.AddTriangles(opaque, cover.v, 4, cover.idx, 6, ScreenClip{});
  ASSERT_EQ(list.runs().size(), 4u);

  HiddenFill hidden;
  hidden.Find(list, 0, 4);
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  ASSERT_TRUE(hidden.Cut(list, 1, v, idx));
  // Whole pixels 3..6 on both axes go: the centres of 2 and 7 lie outside the cover.
  std::vector<PixelRect> pieces;
  double area = 0;
  for (size_t t = 0; t + 6 <= idx.size(); t += 6) {
    PixelRect r{1e9f, 1e9f, -1e9f, -1e9f};
    for (int k = 0; k < 6; ++k) {
      const SDL_FPoint p = v[idx[t + k]].position;
      r = {std::min(r.x0, p.x), std::min(r.y0, p.y), std::max(r.x1, p.x), std::max(r.y1, p.y)};
      EXPECT_EQ(v[idx[t + k]].color.a, 128);
    }
    area += (r.x1 - r.x0) * (r.y1 - r.y0);
    EXPECT_TRUE(r.x1 <= 3 || r.x0 >= 7 || r.y1 <= 3 || r.y0 >= 7) << "a piece under the cover";
  }
  EXPECT_DOUBLE_EQ(area, 100 - 16);
  EXPECT_FALSE(hidden.Cut(list, 2, v, idx)) << "a picture is never cut";

  // Within one run, a rectangle is cut by those drawn after it, never by those before.
  DrawList plain = Accelerated({100, 100});
  Quad under(20, 20, 40, 40), over(25.5f, 20, 40, 40), below(0, 0, 30, 30);
  for (Quad* q : {&under, &over, &below}) plain.AddTriangles(nullptr, q->v, 4, q->idx, 6, ScreenClip{});
  ASSERT_EQ(plain.runs().size(), 1u);
  hidden.Find(plain, 0, 1);
  ASSERT_TRUE(hidden.Cut(plain, 0, v, idx));
  double kept = 0;
  for (size_t t = 0; t + 3 <= idx.size(); t += 3) {
    const SDL_FPoint a = v[idx[t]].position, b = v[idx[t + 1]].position, c = v[idx[t + 2]].position;
    kept += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
  }
  // The first keeps columns 20..25 below row 30 (26..39 go under the second, rows up to 29
  // under the third), the second what the third leaves of it, the third all of itself.
  EXPECT_DOUBLE_EQ(kept, 6 * 10 + (14.5 * 10 + 10 * 10) + 30 * 30);

  // A rectangle whose corners differ in colour is drawn whole.
  DrawList gradient = Accelerated({100, 100});
  Quad shaded(0, 0, 10, 10, 0.5f);
  shaded.v[2].color = {1, 0, 0, 0.5f};
  gradient.AddTriangles(nullptr, shaded.v, 4, shaded.idx, 6, ScreenClip{});
  gradient.AddTriangles(opaque, cover.v, 4, cover.idx, 6, ScreenClip{});
  hidden.Find(gradient, 0, 2);
  EXPECT_FALSE(hidden.Cut(gradient, 0, v, idx));
}

// Left out or not, the pixels are the same: see-through panels under opaque ones at
// fractional positions, over a patterned background, on the window's renderer.
TEST(DrawOnlyWhatShowsTest, LeavingOutHiddenFillChangesNoPixel) {
  GlWindow gl(96);
  if (!gl.renderer) GTEST_SKIP() << "no OpenGL renderer for an offscreen window here";
  auto background = Pattern(16, 3);
  auto opaque = Pattern(8, 4);
  DrawList list = Accelerated({96, 96});
  Quad back(0, 0, 96, 96);
  list.AddTriangles(background, back.v, 4, back.idx, 6, ScreenClip{});
  Quad panel(6.3f, 5.7f, 90.2f, 88.6f, 0.45f);
  list.AddTriangles(nullptr, panel.v, 4, panel.idx, 6, ScreenClip{});
  Quad inner(12.5f, 10.25f, 40.75f, 30.5f, 0.3f);  // see-through over the panel, under a cover
  list.AddTriangles(nullptr, inner.v, 4, inner.idx, 6, ScreenClip{});
  const PixelRect covers[] = {{10.4f, 9.6f, 50.5f, 20.5f},   // inside
                              {0, 40.2f, 96, 50.8f},         // across the panel
                              {70.1f, 70.9f, 99.0f, 99.5f},  // over a corner and past the screen
                              {30.0f, 60.0f, 31.2f, 61.4f}}; // too small for a whole pixel
  for (const auto& c : covers) {
    Quad q(c.x0, c.y0, c.x1, c.y1);
    list.AddTriangles(opaque, q.v, 4, q.idx, 6, ScreenClip{});
    Quad plain(c.x0 + 2, c.y0 + 1, c.x1 - 3, c.y1 - 0.5f);  // opaque colour on top
    for (auto& v : plain.v) v.color = {0.2f, 0.6f, 0.3f, 1};
    list.AddTriangles(nullptr, plain.v, 4, plain.idx, 6, ScreenClip{});
  }
  // Two opaque panels in one run, the second over part of the first.
  Quad lower(20.2f, 52.3f, 60.6f, 80.1f), upper(30.7f, 60.4f, 75.3f, 90.9f);
  for (Quad* q : {&lower, &upper}) {
    for (auto& v : q->v) v.color = {0.9f, 0.8f, 0.1f, 1};
    list.AddTriangles(nullptr, q->v, 4, q->idx, 6, ScreenClip{});
  }
  HiddenFill hidden;
  hidden.Find(list, 0, static_cast<int>(list.runs().size()));
  std::vector<SDL_Vertex> cutVertices;
  std::vector<int> cutIndices;
  ASSERT_TRUE(hidden.Cut(list, 1, cutVertices, cutIndices)) << "the panel is cut";
  ASSERT_TRUE(hidden.Cut(list, static_cast<int>(list.runs().size()) - 1, cutVertices, cutIndices))
      << "the lower of the last two panels is cut";
  TexturePtr pictures[2];
  for (int leaveOut = 0; leaveOut < 2; ++leaveOut) {
    gl.renderer->SetLeaveOutHiddenFill(leaveOut == 1);
    gl.renderer->Draw(list);
    pictures[leaveOut] = gl.renderer->ReadPixels();
    ASSERT_TRUE(pictures[leaveOut]);
  }
  EXPECT_EQ(pictures[0]->rgba(), pictures[1]->rgba());
}

// Under opaque rectangles the still background's picture is not copied at all: the pieces
// copied around them, pixel for pixel, leave every pixel as the whole copy did.
TEST(DrawOnlyWhatShowsTest, ThePictureIsCopiedOnlyAroundOpaqueRectanglesWithTheSamePixels) {
  GlWindow gl(96);
  if (!gl.renderer) GTEST_SKIP() << "no OpenGL renderer for an offscreen window here";
  auto background = Pattern(13, 5);
  auto opaque = Pattern(8, 6);
  auto frame = [&](int n) {
    DrawList list = Accelerated({96, 96});
    Quad back(-3, -2, 99, 97);
    list.AddTriangles(background, back.v, 4, back.idx, 6, ScreenClip{});
    const PixelRect covers[] = {{10.4f, 9.6f, 50.5f, 20.5f}, {-5, 40.2f, 101, 50.8f}, {70.1f, 70.9f, 99.0f, 99.5f}};
    for (const auto& c : covers) {
      Quad q(c.x0, c.y0, c.x1, c.y1);
      list.AddTriangles(opaque, q.v, 4, q.idx, 6, ScreenClip{});
    }
    Quad moving(20.0f + n * 1.7f, 55.3f, 44.0f + n * 1.7f, 80.6f, 0.6f);  // see-through, over a cover's edge
    list.AddTriangles(nullptr, moving.v, 4, moving.idx, 6, ScreenClip{});
    return list;
  };
  for (int n = 0; n < 5; ++n) {
    DrawList list = frame(n);
    gl.renderer->Draw(list);
    auto picture = gl.renderer->ReadPixels();
    auto reference = DrawnAfresh(list);
    ASSERT_TRUE(picture && reference);
    EXPECT_EQ(picture->rgba(), reference->rgba()) << "frame " << n;
    if (n >= StillBackground::kSettleFrames) {
      ASSERT_TRUE(gl.renderer->lastBackgroundFromPicture());
      // Four runs, and the copy in pieces around the three covers.
      EXPECT_GT(gl.renderer->lastDrawCalls(), 5) << "frame " << n;
    }
  }
}

}  // namespace
