// Mask clipping on the CPU: triangles are cut at the clip rectangle, keeping texture
// coordinates and colours in step with the positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/draw_list.h"

using namespace engine;

namespace {

// Takes the corners as given, without putting them in order, so x1 < x0 makes an empty clip.
ScreenClip Clip(float x0, float y0, float x1, float y1) {
  ScreenClip c;
  c.active = true;
  c.rect = {x0, y0, x1, y1};
  return c;
}

// A 0..100 square as two triangles; u runs with x, red fades in with x.
struct Square {
  DrawVertex v[4] = {{{0, 0}, {0, 0}, {0, 0, 0, 1}},
                     {{100, 0}, {1, 0}, {1, 0, 0, 1}},
                     {{100, 100}, {1, 1}, {1, 0, 0, 1}},
                     {{0, 100}, {0, 1}, {0, 0, 0, 1}}};
  int32_t idx[6] = {0, 1, 2, 2, 3, 0};
};

TEST(DrawListTest, ClippedTrianglesStayInsideWithMatchingTextureCoordinates) {
  Square sq;
  DrawList list;
  list.AddTriangles(nullptr, sq.v, 4, sq.idx, 6, Clip(25, -10, 50, 60));
  ASSERT_GT(list.triangleCount(), 0);
  float area = 0;
  const auto& vs = list.vertices();
  for (const auto& v : vs) {
    EXPECT_GE(v.position.x, 25 - 1e-3);
    EXPECT_LE(v.position.x, 50 + 1e-3);
    // The clip starts at y = -10 but the square at 0, so the overlap runs from 0 to 60.
    EXPECT_GE(v.position.y, 0 - 1e-3);
    EXPECT_LE(v.position.y, 60 + 1e-3);
    EXPECT_NEAR(v.tex_coord.x, v.position.x / 100, 1e-4);
    EXPECT_NEAR(v.tex_coord.y, v.position.y / 100, 1e-4);
    // The list holds colours as 0 to 255 where the input had 0 to 1; the slack of one step covers
    // rounding.
    EXPECT_NEAR(v.color.r, v.position.x / 100 * 255, 1.01);
  }
  const auto& ix = list.indices();
  for (size_t i = 0; i < ix.size(); i += 3) {
    auto a = vs[ix[i]].position, b = vs[ix[i + 1]].position, c = vs[ix[i + 2]].position;
    // Half the cross product of two edges; the absolute value keeps triangles of opposite winding
    // from cancelling out.
    area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
  }
  EXPECT_NEAR(area, 25 * 60, 1e-2);  // exactly the overlap, nothing lost or doubled
}

// What SDL's software filler is given: nothing wider or higher than a piece, the whole
// area covered once, texture coordinates following the positions.
TEST(DrawListTest, LargeTrianglesGoInPiecesThatCoverTheSameArea) {
  DrawVertex v[4] = {{{0, 0}, {0, 0}, {1, 1, 1, 1}},
                     {{1125, 0}, {1, 0}, {1, 1, 1, 1}},
                     {{1125, 2436}, {1, 1}, {1, 1, 1, 1}},
                     {{0, 2436}, {0, 1}, {1, 1, 1, 1}}};
  int32_t idx[6] = {0, 1, 2, 2, 3, 0};
  // Tried whole and clipped, because clipping makes new triangles that must also respect the piece
  // size.
  for (ScreenClip clip : {ScreenClip{}, Clip(100, 100, 1000, 2000)}) {
    DrawList list;
    list.AddTriangles(nullptr, v, 4, idx, 6, clip);
    const auto& vs = list.vertices();
    const auto& ix = list.indices();
    double area = 0;
    for (size_t i = 0; i < ix.size(); i += 3) {
      auto a = vs[ix[i]].position, b = vs[ix[i + 1]].position, c = vs[ix[i + 2]].position;
      EXPECT_LE(std::max({a.x, b.x, c.x}) - std::min({a.x, b.x, c.x}), DrawList::kMaxPieceSpan + 1e-3);
      EXPECT_LE(std::max({a.y, b.y, c.y}) - std::min({a.y, b.y, c.y}), DrawList::kMaxPieceSpan + 1e-3);
      area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    for (const auto& p : vs) EXPECT_NEAR(p.tex_coord.y, p.position.y / 2436, 1e-4);
    // The clip leaves 1000 - 100 = 900 by 2000 - 100 = 1900. Gaps would make the sum smaller, and
    // areas covered twice would make it larger.
    double expected = clip.active ? 900.0 * 1900 : 1125.0 * 2436;
    EXPECT_NEAR(area, expected, 1);
  }
}

TEST(DrawListTest, WhollyInsideOutsideAndEmptyClips) {
  struct Case {
    const char* name;
    ScreenClip clip;
    int triangles;
  };
  // The square is small enough to stay two triangles when nothing cuts it. The last clip ends at x
  // = 40, before its start at 50, so nothing is left to draw.
  const Case cases[] = {
      {"no clip", ScreenClip{}, 2},
      {"clip around it", Clip(-5, -5, 105, 105), 2},
      {"clip beside it", Clip(200, 0, 300, 100), 0},
      {"empty clip", Clip(50, 50, 40, 60), 0},
  };
  for (const auto& c : cases) {
    Square sq;
    DrawList list;
    list.AddTriangles(nullptr, sq.v, 4, sq.idx, 6, c.clip);
    EXPECT_EQ(list.triangleCount(), c.triangles) << c.name;
  }
}

TEST(DrawListTest, RunsSplitWhereTheTextureChangesAndBadIndicesAreDropped) {
  Square sq;
  auto t = Texture::FromRgba(1, 1, {255, 255, 255, 255});
  DrawList list;
  list.AddTriangles(t, sq.v, 4, sq.idx, 6, ScreenClip{});
  // Same texture as the call before, so it joins that run: 6 + 6 = 12 indices over 8 vertices.
  list.AddTriangles(t, sq.v, 4, sq.idx, 6, ScreenClip{});
  list.AddTriangles(nullptr, sq.v, 4, sq.idx, 6, ScreenClip{});
  // Index 7 is outside the four vertices, so the first triangle is dropped and 2, 3, 0 stays: 6 +
  // 3 = 9 indices in the untextured run.
  int32_t broken[6] = {0, 1, 7, 2, 3, 0};
  list.AddTriangles(nullptr, sq.v, 4, broken, 6, ScreenClip{});
  ASSERT_EQ(list.runs().size(), 2u);
  EXPECT_EQ(list.runs()[0].indexCount, 12);
  EXPECT_EQ(list.runs()[1].indexCount, 9);
  // Indices of the second run count from its own first vertex.
  EXPECT_EQ(list.runs()[1].firstVertex, 8);
  // firstIndex finds the run's part of the shared index array; the values there must stay under
  // the run's own vertex count.
  for (int i = 0; i < list.runs()[1].indexCount; ++i)
    EXPECT_LT(list.indices()[list.runs()[1].firstIndex + i], list.runs()[1].vertexCount);
}

}  // namespace
