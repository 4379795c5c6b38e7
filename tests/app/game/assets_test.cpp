/*
 * Checks the knife game's art at two stages. The first two tests read the source tree directly, as
 * .svg, .wav and .json files, while the last loads sprites through the engine and turns their
 * outlines into polygon colliders. ReadJson serves the controller test, which follows each state's
 * clip path back through the same helper. Only the sprite test needs a running engine, so it alone
 * has a fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "app/game/target_piece_behaviour.h"
#include "app/platform/engine.h"
#include "engine/physics/sprite_outline.h"
#include "tests/engine/core/engine_fixture.h"

namespace {

namespace fs = std::filesystem;
const fs::path kAssets = fs::path(WOODSPIN_SOURCE_DIR) / "assets";

// Exceptions are off, so a missing or malformed file comes back as a discarded value; callers must
// check is_object() before they index into the result.
nlohmann::json ReadJson(const std::string& path) {
  std::ifstream in(kAssets / (path + ".json"));
  return nlohmann::json::parse(in, nullptr, false);
}

TEST(GameBodyAssetsTest, EveryPictureAndSoundTheBodiesNameHasASource) {
  std::vector<std::string> pictures = {"Textures/Weapons/default", "Textures/currency_44",
                                       "Textures/BossLevel/banner"};
  for (int n = 1; n < 16; ++n) pictures.push_back("Textures/Weapons/" + std::to_string(n));
  // Five targets with three pieces each give fifteen names, taken from the behaviour's own
  // function so that the test follows any change in how it builds them.
  for (int n = 0; n <= 4; ++n)
    for (int i = 1; i <= 3; ++i) pictures.push_back(app::TargetPieceBehaviour::PiecePicture(n, i));
  for (auto& p : pictures) EXPECT_TRUE(fs::exists(kAssets / (p + ".svg"))) << p;
  EXPECT_TRUE(fs::exists(kAssets / "Sounds/wood.wav"));
}

// The controllers hold the states and triggers the behaviours use, and their clips exist.
TEST(GameBodyAssetsTest, ControllersHaveTheNamedStatesAndTriggers) {
  struct Case {
    const char* path;
    std::set<std::string> states;
    const char* trigger;
    const char* onceState;  // a state whose clip must not loop
  };
  for (const Case& c : {Case{"Animations/Target/Target", {"Idle", "Shake"}, "resTrigger", "Shake"},
                        Case{"Animations/BossLevel/BossLevel", {"Show", "Idle"}, nullptr, "Show"},
                        Case{"Animations/Target/PieceController", {"Break"}, nullptr, "Break"}}) {
    SCOPED_TRACE(c.path);
    auto j = ReadJson(c.path);
    ASSERT_TRUE(j.is_object());
    std::set<std::string> states;
    for (auto& s : j["layers"][0]["states"]) {
      states.insert(s["name"].get<std::string>());
      // A state may go without a clip; one that names a clip must lead to a file that parses.
      if (s.contains("clip")) {
        auto clip = ReadJson(s["clip"].get<std::string>());
        ASSERT_TRUE(clip.is_object()) << s["clip"];
        // A missing "loop" key counts as false, so only an explicit true fails.
        if (s["name"] == c.onceState) {
          EXPECT_FALSE(clip.value("loop", false));
        }
      }
    }
    // Whole sets are compared, so an extra state fails just as a missing one does.
    EXPECT_EQ(states, c.states);
    if (c.trigger) {
      auto params = j["parameters"];
      EXPECT_NE(std::find(params.begin(), params.end(), c.trigger), params.end());
    }
  }
  auto piece = ReadJson("Animations/Target/Piece");
  ASSERT_TRUE(piece.is_object());
  std::set<std::string> children;
  for (auto& c : piece["children"]) children.insert(c["name"].get<std::string>());
  EXPECT_EQ(children, (std::set<std::string>{"P1", "P2", "P3"})) << "the behaviour finds these";
}

class BuiltAssetsTest : public enginetest::EngineTest {};

// The built knife pictures give outlines of the knife's size, point up, that Box2D takes.
TEST_F(BuiltAssetsTest, KnifeOutlinesFromTheBuiltPictures) {
  for (int n = 0; n < 16; ++n) {
    std::string path = n == 0 ? "Textures/Weapons/default" : "Textures/Weapons/" + std::to_string(n);
    SCOPED_TRACE(path);
    auto sprite = engine::Sprite::Load(path);
    ASSERT_NE(sprite, nullptr);
    auto outline = engine::SpriteOutline::FromSprite(*sprite);
    // Three points are the fewest that enclose an area, and stopping here keeps the bounds below
    // from being judged on their starting values.
    ASSERT_GE(outline.size(), 3u);
    float minY = 1e9f, maxY = -1e9f, maxX = 0;
    for (auto p : outline) {
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
      maxX = std::max(maxX, std::fabs(p.x));
    }
    EXPECT_GT(maxY - minY, 2.2f);  // 240 pixels at 100 a unit, less the see-through ends
    EXPECT_LE(maxY - minY, 2.4f);
    // Measured from the sprite's origin to one side, so the knife may be at most 0.5 units wide in
    // all.
    EXPECT_LE(maxX, 0.25f);
    auto knife = engine::Node::Create("Weapon");
    auto* poly = knife->AddComponent<engine::PolygonCollider2D>();
    poly->SetOutlineFromSprite(sprite.get());
    EXPECT_GE(poly->fixtureCount(), 1);
    knife->DestroyNow();
  }
}

}  // namespace
