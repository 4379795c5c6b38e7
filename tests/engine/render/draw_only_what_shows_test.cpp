// What the draw list leaves out and how it marks runs: opaque runs (drawn unblended), triangles
// with no alpha, and, with an accelerated renderer, everything under a full-screen opaque quad.
#include <gtest/gtest.h>

#include "engine/render/draw_list.h"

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

}  // namespace
