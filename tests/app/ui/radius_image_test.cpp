// The rounded-corner mesh, vertex by vertex and triangle by triangle, and the digit tile.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "app/ui/radius_image_element.h"
#include "tests/engine/core/engine_fixture.h"

using namespace app;

namespace {

class RadiusImageTest : public enginetest::EngineTest {
 protected:
  // Builds a fresh panel and asks it for its mesh directly, so no canvas or frame is needed. The
  // panel stays in `element`, where a test can change it afterwards; the next call replaces it.
  engine::UIMesh Mesh(float w, float h, float radius, int32_t corners = RadiusImage::All, int tris = 10) {
    element = std::make_shared<RadiusImageElement>("Panel");
    element->SetSize({w, h});
    element->SetRadius(radius);
    element->SetRectCorner(corners);
    element->SetTriangleNum(tris);
    engine::UIMesh mesh;
    element->image->PopulateMesh(mesh);
    return mesh;
  }
  static std::vector<std::array<int, 3>> Triangles(const engine::UIMesh& m) {
    std::vector<std::array<int, 3>> t;
    // An incomplete group at the end of the list would be dropped here.
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) t.push_back({m.indices[i], m.indices[i + 1], m.indices[i + 2]});
    return t;
  }
  std::shared_ptr<RadiusImageElement> element;
};

void ExpectAt(const engine::UIMesh& m, int i, float x, float y) {
  EXPECT_NEAR(m.vertices[i].position.x, x, 1e-3) << "vertex " << i;
  EXPECT_NEAR(m.vertices[i].position.y, y, 1e-3) << "vertex " << i;
}

TEST_F(RadiusImageTest, AllCornersRoundedGridFansAndCounts) {
  auto m = Mesh(300, 100, 24);
  // 16 grid points plus 4 arcs of 11 points make 60 vertices; 6 body triangles plus 4 fans of 10
  // make 46.
  ASSERT_EQ(m.vertices.size(), 60u);
  ASSERT_EQ(m.indices.size(), 46u * 3);
  // The node's rectangle is centred on its pivot: x0 = -150, x1 = 150, y0 = -50, y1 = 50.
  const float x0 = -150, x1 = 150, y0 = -50, y1 = 50, r = 24;
  // Points 0 to 11 run column by column from the left, top to bottom; 12 to 15 are the outer
  // corners, which only square corners need. The triangle indices in these tests rely on this
  // order.
  const float grid[16][2] = {{x0, y1 - r}, {x0, y0 + r}, {x0 + r, y1}, {x0 + r, y1 - r}, {x0 + r, y0 + r}, {x0 + r, y0},
                             {x1 - r, y1}, {x1 - r, y1 - r}, {x1 - r, y0 + r}, {x1 - r, y0}, {x1, y1 - r}, {x1, y0 + r},
                             {x0, y1}, {x0, y0}, {x1, y1}, {x1, y0}};
  for (int i = 0; i < 16; ++i) ExpectAt(m, i, grid[i][0], grid[i][1]);
  auto t = Triangles(m);
  std::vector<std::array<int, 3>> body = {{1, 0, 3}, {1, 3, 4}, {5, 2, 6}, {5, 6, 9}, {8, 7, 10}, {8, 10, 11}};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(t[i], body[i]);
  // Fans in the order top-right, top-left, bottom-left, bottom-right, 11 points each.
  ExpectAt(m, 16, x1, y1 - r);        // top-right arc starts at angle 0 ...
  ExpectAt(m, 26, x1 - r, y1);        // ... and ends at a quarter turn
  ExpectAt(m, 27, x0 + r, y1);        // top-left from pi/2
  ExpectAt(m, 37, x0, y1 - r);        // ... to pi
  ExpectAt(m, 38, x0, y0 + r);        // bottom-left from pi
  ExpectAt(m, 48, x0 + r, y0);
  ExpectAt(m, 49, x1 - r, y0);        // bottom-right from 3 pi/2
  ExpectAt(m, 59, x1, y0 + r);
  // The body takes triangles 0 to 5, so the fans start at 6, 16, 26 and 36, and 45 closes the
  // last. Hubs 7, 3, 4 and 8 are the inner grid points. Naming the next arc point before the
  // current one keeps the body's clockwise winding.
  EXPECT_EQ(t[6], (std::array<int, 3>{7, 17, 16}));   // hub, next, current
  EXPECT_EQ(t[16], (std::array<int, 3>{3, 28, 27}));
  EXPECT_EQ(t[26], (std::array<int, 3>{4, 39, 38}));
  EXPECT_EQ(t[45], (std::array<int, 3>{8, 59, 58}));
  // Every vertex in the graphic's colour.
  for (auto& v : m.vertices) EXPECT_EQ(v.color, (engine::Color{1, 1, 1, 1}));
}

TEST_F(RadiusImageTest, RadiusIsLimitedToHalfTheShorterSide) {
  // Half the shorter side is 100 / 2 = 50, so 80 becomes 50, while -5 becomes 0. The vertex count
  // stays 60 even at radius 0, where each arc collapses onto one point.
  struct Case {
    float radius, expected;
  } cases[] = {{80, 50}, {24, 24}, {-5, 0}, {0, 0}};
  for (auto& c : cases) {
    auto m = Mesh(300, 100, c.radius);
    ASSERT_EQ(m.vertices.size(), 60u);
    ExpectAt(m, 0, -150, 50 - c.expected);
    ExpectAt(m, 2, -150 + c.expected, 50);
    ExpectAt(m, 16, 150, 50 - c.expected);
  }
}

TEST_F(RadiusImageTest, CornersNotChosenAreFilledSquare) {
  auto m = Mesh(300, 100, 24, RadiusImage::TopLeft | RadiusImage::TopRight);
  // Two arcs remain: 16 + 2 * 11 = 38. Each square corner takes two triangles from grid points
  // alone, and both squares come before the fans, which therefore start at triangle 10.
  EXPECT_EQ(m.vertices.size(), 38u);
  auto t = Triangles(m);
  ASSERT_EQ(t.size(), 6u + 2 + 2 + 10 + 10);
  // Order: body, top-right fan queued, top-left queued, bottom-left square, bottom-right square.
  EXPECT_EQ(t[6], (std::array<int, 3>{13, 1, 5}));
  EXPECT_EQ(t[7], (std::array<int, 3>{1, 4, 5}));
  EXPECT_EQ(t[8], (std::array<int, 3>{15, 9, 11}));
  EXPECT_EQ(t[9], (std::array<int, 3>{9, 8, 11}));
  EXPECT_EQ(t[10], (std::array<int, 3>{7, 17, 16}));

  // Without arcs, 6 body triangles and 4 squares of 2 make 14. With 20 steps an arc has 21 points,
  // so 16 + 4 * 21 = 100.
  auto none = Mesh(300, 100, 24, RadiusImage::None);
  EXPECT_EQ(none.vertices.size(), 16u);
  EXPECT_EQ(none.indices.size(), 14u * 3);
  auto fine = Mesh(300, 100, 24, RadiusImage::All, 20);
  EXPECT_EQ(fine.vertices.size(), 100u);
}

TEST_F(RadiusImageTest, TextureCoordinatesWithoutASpriteComeFromZero) {
  auto m = Mesh(300, 100, 24);
  // The radius as a share of each side: 0.08 across and 0.24 up. The texture rectangle is all
  // zero, so insets from its top edge come out negative.
  float ru = 24.0f / 300, rv = 24.0f / 100;
  EXPECT_NEAR(m.vertices[0].uv.x, 0, 1e-6);
  EXPECT_NEAR(m.vertices[0].uv.y, -rv, 1e-6);
  EXPECT_NEAR(m.vertices[3].uv.x, ru, 1e-6);
  // Top-right arc at angle 0: texture centre (U1 - ru, V1 - rv) + (ru, 0).
  EXPECT_NEAR(m.vertices[16].uv.x, 0, 1e-6);
  EXPECT_NEAR(m.vertices[16].uv.y, -rv, 1e-6);
}

TEST_F(RadiusImageTest, ColourIsQuantizedToBytesAndTheMeshFollowsChanges) {
  auto m = Mesh(300, 100, 24);
  element->SetColor({0.5f, 0.25f, 0.1f, 0.8f});
  // Filling the same mesh again must replace its vertices; if it appended, vertex 0 would still be
  // white. Channels round to bytes: 0.5 * 255 = 127.5 becomes 128, and 0.8 * 255 is 204.
  element->image->PopulateMesh(m);
  EXPECT_NEAR(m.vertices[0].color.r, 128 / 255.0f, 1e-6);
  EXPECT_NEAR(m.vertices[0].color.a, 204 / 255.0f, 1e-6);
  uint64_t rev = element->image->meshRevision();
  element->SetRadius(10);
  EXPECT_GT(element->image->meshRevision(), rev);
}

TEST_F(RadiusImageTest, ElementSwapsThePlainImageForTheRoundedOne) {
  auto e = std::make_shared<RadiusImageElement>("Panel");
  EXPECT_NE(dynamic_cast<RadiusImage*>(e->image), nullptr);
  EXPECT_EQ(e->gameObject->GetComponents<engine::Image>().size(), 1u);
  EXPECT_EQ(e->size(), (engine::Vec2{100, 100}));
}

TEST_F(RadiusImageTest, DigitTileIsNamedByIndexAndShowsZeroFirst) {
  auto d = std::make_shared<DigitElement>(3);
  EXPECT_EQ(d->name(), "Digit_3");
  EXPECT_EQ(d->digit->text->text(), "0");
  EXPECT_EQ(d->digit->text->fontSize(), 90);
  EXPECT_EQ(d->digit->text->fontStyle(), engine::FontStyle::Bold);
  d->SetDigit(7);
  EXPECT_EQ(d->digit->text->text(), "7");
}

}  // namespace
