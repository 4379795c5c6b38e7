/*
 * Checks the way from a picture's alpha to something a ball can land on. Small pictures drawn as
 * text are traced into hulls in sprite units, outlines are cut into convex pieces, and colliders
 * made from points or pixels are tried by dropping a ball on them. The last test traces sprites
 * showing part of a texture, and its order matters: the pixels change only after the remembered
 * outlines were compared.
 */
#include <algorithm>
#include <cmath>

#include "engine/media/texture.h"
#include "engine/physics/polygon_pieces.h"
#include "engine/physics/sprite_outline.h"
#include "tests/engine/physics/physics_fixture.h"

using namespace engine;
using physicstest::PhysicsTest;

namespace {

// A picture from rows of characters: '#' opaque, '+' half transparent (alpha 100), '.' clear.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  // Needs at least one row, and rows as long as the first: the width comes from rows[0] alone,
  // while pixels are appended row by row, top first.
  explicit Picture(const std::vector<std::string>& rows) {
    height = static_cast<int>(rows.size());
    width = static_cast<int>(rows[0].size());
    for (auto& r : rows)
      for (char c : r) {
        // Alpha 100 is 100 / 255, about 0.39, so '+' falls between the thresholds 0.3 and 0.5 used
        // below.
        uint8_t a = c == '#' ? 255 : c == '+' ? 100 : 0;
        rgba.insert(rgba.end(), {200, 100, 50, a});
      }
  }
};

// Sorts its own copies by x, then y, so it does not matter where a hull starts or which way it
// runs.
bool SamePoints(std::vector<Vec2> a, std::vector<Vec2> b) {
  auto less = [](Vec2 p, Vec2 q) { return p.x < q.x || (p.x == q.x && p.y < q.y); };
  std::sort(a.begin(), a.end(), less);
  std::sort(b.begin(), b.end(), less);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if ((a[i] - b[i]).Length() > 1e-5f) return false;
  return true;
}

TEST(SpriteOutlineTest, HullOfTheOpaquePixelsInSpriteUnits) {
  Picture block({"....",
                 ".##.",
                 ".#+.",
                 "...."});
  struct Case {
    const char* name;
    Vec2 pivot;
    float ppu, threshold;
    std::vector<Vec2> expected;
  };
  // Rows run down but sprite units run up. With the pivot at pixel (2, 2) and 2 pixels a unit,
  // column 1 starts at (1 - 2) / 2 = -0.5. The pixel left out is the lower right one, hence the
  // slanted edge from (0, -0.5) to (0.5, 0).
  std::vector<Case> cases = {
      // The half-transparent pixel is left out: an L of three pixels, hull a triangle-cut square.
      {"centre pivot", {0.5f, 0.5f}, 2, 0.5f, {{-0.5f, -0.5f}, {0, -0.5f}, {0.5f, 0}, {0.5f, 0.5f}, {-0.5f, 0.5f}}},
      {"corner pivot", {0, 0}, 2, 0.5f, {{0.5f, 0.5f}, {1, 0.5f}, {1.5f, 1}, {1.5f, 1.5f}, {0.5f, 1.5f}}},
      {"low threshold takes it in", {0.5f, 0.5f}, 1, 0.3f, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto hull = SpriteOutline::FromPixels(block.rgba.data(), block.width, block.height, c.pivot,
                                          c.ppu, c.threshold);
    EXPECT_TRUE(SamePoints(hull, c.expected)) << hull.size() << " corners";
    // SamePoints ignores order, so the sign of the area checks the winding.
    EXPECT_GT(PolygonPieces::SignedArea(hull), 0) << "counter-clockwise";
  }
}

TEST(SpriteOutlineTest, EmptyOrBadPicturesGiveNoOutline) {
  Picture clear({"...", "..."});
  EXPECT_TRUE(SpriteOutline::FromPixels(clear.rgba.data(), 3, 2, {0.5f, 0.5f}, 100).empty());
  Picture one({"#"});
  EXPECT_EQ(SpriteOutline::FromPixels(one.rgba.data(), 1, 1, {0.5f, 0.5f}, 100).size(), 4u);
  EXPECT_TRUE(SpriteOutline::FromPixels(nullptr, 1, 1, {0.5f, 0.5f}, 100).empty());
  EXPECT_TRUE(SpriteOutline::FromPixels(one.rgba.data(), 1, 1, {0.5f, 0.5f}, 0).empty());
}

TEST(SpriteOutlineTest, RoundPicturesKeepFewCornersAndStayNearTheEdge) {
  const int size = 64;
  std::vector<uint8_t> rgba(size * size * 4, 0);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float dx = x + 0.5f - size / 2.0f, dy = y + 0.5f - size / 2.0f;
      if (dx * dx + dy * dy <= 30.0f * 30.0f) rgba[(y * size + x) * 4 + 3] = 255;
    }
  auto hull = SpriteOutline::FromPixels(rgba.data(), size, size, {0.5f, 0.5f}, 1);
  EXPECT_LT(hull.size(), 40u);
  EXPECT_GT(hull.size(), 8u);
  // With a centre pivot and one pixel a unit, a corner's length is its distance from the disc's
  // centre in pixels. A pixel's corner can lie about 0.7 from its centre, hence the slack.
  for (Vec2 p : hull) EXPECT_NEAR(p.Length(), 30.0f, 1.5f);
}

TEST(PolygonPiecesTest, OutlinesAreCutIntoValidConvexPiecesOfTheSameArea) {
  // Already convex, but twelve corners are more than the eight a piece may have, so it must still
  // be cut.
  std::vector<Vec2> twelve;
  for (int i = 0; i < 12; ++i) {
    float a = i * 30 * kDegToRad;
    twelve.push_back({2 * std::cos(a), 2 * std::sin(a)});
  }
  std::vector<Vec2> ell = {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}};  // concave
  std::vector<Vec2> ellClockwise(ell.rbegin(), ell.rend());
  std::vector<Vec2> withRepeats = {{0, 0}, {0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}};
  struct Case {
    const char* name;
    std::vector<Vec2> outline;
    float area;
  };
  std::vector<Case> cases = {
      {"12-gon", twelve, PolygonPieces::SignedArea(twelve)},
      {"L", ell, 5},
      {"L clockwise", ellClockwise, 5},
      {"repeats and straight corners", withRepeats, 4},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto pieces = PolygonPieces::Split(c.outline);
    ASSERT_FALSE(pieces.empty());
    float total = 0;
    for (auto& p : pieces) {
      EXPECT_GE(p.size(), 3u);
      EXPECT_LE(p.size(), 8u);
      EXPECT_TRUE(PolygonPieces::IsConvex(PolygonPieces::Clean(p)));
      // Signed areas are added: a clockwise piece would lower the total, so the clockwise L must
      // come out as +5 too.
      total += PolygonPieces::SignedArea(p);
    }
    EXPECT_NEAR(total, c.area, 1e-4);
  }
  EXPECT_TRUE(PolygonPieces::Split({{0, 0}, {1, 1}, {2, 2}}).empty()) << "a line has no area";
}

TEST_F(PhysicsTest, ConcaveCollidersKeepTheirNotch) {
  // An L lying on its back: a ball dropped into the notch lands on the low arm, not on the
  // hull's diagonal.
  auto ell = Node::Create("L");
  ell->AddComponent<PolygonCollider2D>(
      std::vector<Vec2>{{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}});
  EXPECT_GT(ell->GetComponent<PolygonCollider2D>()->fixtureCount(), 1);
  auto ball = Ball("Ball", {2.2f, 5, 0}, 0.3f);
  Steps(150);
  // The ball spans x 1.9 to 2.5, over the low arm with its top at 1, so it rests at 1 + 0.3. The
  // hull's diagonal is at y = 1.8 there.
  EXPECT_NEAR(ball->WorldPosition().y, 1.3f, 0.05f);
}

TEST_F(PhysicsTest, ColliderFromPixelsStopsABall) {
  Picture plank({"########",
                 "########"});
  auto n = Node::Create("Plank");
  auto* poly = n->AddComponent<PolygonCollider2D>();
  poly->SetOutlineFromPixels(plank.rgba.data(), plank.width, plank.height, {0.5f, 0.5f}, 2);
  ASSERT_EQ(poly->points().size(), 4u);  // 4 x 1 units, top at 0.5
  auto ball = Ball("Ball", {0, 3, 0}, 0.25f);
  Steps(100);
  EXPECT_NEAR(ball->WorldPosition().y, 0.75f, 0.05f);
  Picture clear({"..", ".."});
  // A picture with nothing opaque must take the old fixtures away, not leave them.
  poly->SetOutlineFromPixels(clear.rgba.data(), 2, 2, {0.5f, 0.5f}, 2);
  EXPECT_EQ(poly->fixtureCount(), 0);
}

}  // namespace

namespace {

TEST(SpriteOutlineTest, SpritesUseTheirRectangleOfTheTexture) {
  // A 6 x 4 texture; the sprite is its right 3 x 2 lower part, holding a 2 x 1 block.
  Picture sheet({"######",
                 "......",
                 "....##",
                 "......"});
  auto tex = Texture::FromRgba(6, 4, sheet.rgba);
  // The rectangle counts from the texture's bottom left: the block's row is y 1 to 2, and columns
  // 4 and 5 become x 1 to 3 within the sprite.
  Sprite sprite(tex, Rect{3, 0, 3, 2}, {0, 0}, 1);
  auto hull = SpriteOutline::FromSprite(sprite);
  EXPECT_TRUE(SamePoints(hull, {{1, 1}, {3, 1}, {3, 2}, {1, 2}})) << hull.size() << " corners";
  Sprite outside(tex, Rect{5, 0, 3, 2}, {0, 0}, 1);
  EXPECT_TRUE(SpriteOutline::FromSprite(outside).empty());

  // Outlines are remembered per picture: another sprite of the same rectangle gets the same
  // one, other pivots theirs, and new pixels trace it again.
  EXPECT_TRUE(SamePoints(SpriteOutline::FromSprite(Sprite(tex, Rect{3, 0, 3, 2}, {0, 0}, 1)), hull));
  // The pivot on the right edge shifts x by the width of 3: 1 to 3 becomes -2 to 0.
  EXPECT_TRUE(SamePoints(SpriteOutline::FromSprite(Sprite(tex, Rect{3, 0, 3, 2}, {1, 0}, 1)),
                         {{-2, 1}, {0, 1}, {0, 2}, {-2, 2}}));
  auto& px = tex->mutableRgba();
  for (int x = 4; x < 6; ++x) px[(2 * 6 + x) * 4 + 3] = 0;  // the block goes
  EXPECT_TRUE(SpriteOutline::FromSprite(sprite).empty());
}

}  // namespace
