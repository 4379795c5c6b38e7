/*
 * Checks two visual effects: a mask that uncovers an image frame by frame and then calls back, and
 * a group of three sprites that take the pictures of a target number. The reveal does its work in
 * the frame loop, so its tests count frames exactly. The pieces find their renderers as soon as
 * the component is added, so the children must be in place before that.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/game/target_mask_behaviour.h"
#include "app/game/target_piece_behaviour.h"
#include "app/platform/engine.h"
#include "tests/engine/core/engine_fixture.h"

using namespace engine;

namespace {

class TargetEffectsTest : public enginetest::EngineTest {
 protected:
  void TearDown() override {
    Engine::Reset();
    // The root is shared by the whole process and may point into this test's data folder, so it is
    // cleared before the next test.
    Resources::SetRoot({});
    EngineTest::TearDown();
  }
};

TEST_F(TargetEffectsTest, TheRevealUncoversTheImageOverItsFramesThenCallsBackOnce) {
  auto image = Node::Create("Gameover Image");
  // The height is the distance to uncover. Over 180 frames that is 300 / 180, about 1.67 a frame,
  // leaving 150 after frame 90.
  image->rectTransform().SetSizeDelta({600, 300});
  auto* reveal = image->AddComponent<app::TargetMaskBehaviour>();
  int calls = 0;
  reveal->endCallback = [&calls] { ++calls; };
  EXPECT_EQ(image->GetComponent<RectMask2D>(), nullptr) << "the mask comes before the first frame";

  loop().RunHeadlessFrames(1);
  auto* mask = image->GetComponent<RectMask2D>();
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(reveal->mMask, mask);
  EXPECT_FLOAT_EQ(reveal->mTopPadding, 300);
  // The first frame creates the mask and already takes its first step, so the padding is never
  // seen at the full 300 here.
  EXPECT_NEAR(mask->bottom, 300 - 300.0f / 180, 1e-3);
  EXPECT_FLOAT_EQ(mask->top, 0);
  loop().RunHeadlessFrames(89);  // frame 90
  EXPECT_NEAR(mask->bottom, 150, 1e-3);
  loop().RunHeadlessFrames(90);  // frame 180
  EXPECT_NEAR(mask->bottom, 0, 1e-3);
  EXPECT_EQ(calls, 0);
  // The image is fully uncovered at frame 180, but the callback waits for the frame after it.
  loop().RunHeadlessFrames(1);  // frame 181
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(reveal->mTrigger);
  loop().RunHeadlessFrames(30);
  EXPECT_EQ(calls, 1);
}

TEST_F(TargetEffectsTest, PiecesTakeThePicturesOfTheirTargetAndKeepTheirsWhenOneIsMissing) {
  auto dir = dataDir / "assets";
  std::filesystem::create_directories(dir / "Textures/Targets/Pieces");
  // Target 0 gets all three pictures and target 3 just two, so 3_3 is the one that cannot be
  // found.
  for (const char* name : {"3_1", "3_2", "0_1", "0_2", "0_3"})
    ASSERT_TRUE(Texture::FromRgba(2, 2, std::vector<uint8_t>(16, 255))
                    ->SavePng(dir / "Textures/Targets/Pieces" / (std::string(name) + ".png")));
  Resources::SetRoot(dir);

  // Built as the template is: three piece children under the behaviour's node.
  auto piece = Node::Create("Target Piece");
  SpriteRenderer* renderers[3];
  for (int i = 0; i < 3; ++i) {
    auto child = Node::Create("P" + std::to_string(i + 1));
    child->SetParent(piece.get());
    renderers[i] = child->AddComponent<SpriteRenderer>();
  }
  auto* pieces = piece->AddComponent<app::TargetPieceBehaviour>();
  EXPECT_EQ(pieces->p2, renderers[1]);

  // Gives all three renderers a picture first; without it there would be nothing for the third one
  // to keep when 3_3 is missing.
  pieces->SetTargetNumber(0);
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(renderers[i]->sprite(), nullptr);
    EXPECT_EQ(renderers[i]->sprite()->name(), "Textures/Targets/Pieces/0_" + std::to_string(i + 1));
  }
  LogCapture log;
  pieces->SetTargetNumber(3);
  EXPECT_EQ(renderers[0]->sprite()->name(), "Textures/Targets/Pieces/3_1");
  EXPECT_EQ(renderers[1]->sprite()->name(), "Textures/Targets/Pieces/3_2");
  EXPECT_EQ(renderers[2]->sprite()->name(), "Textures/Targets/Pieces/0_3") << "kept";
  EXPECT_TRUE(log.Contains("Not found Textures/Targets/Pieces/3_3"));
}

TEST_F(TargetEffectsTest, TheBuiltPieceTemplateBreaksIntoThePicturesOfItsTarget) {
  auto piece = ObjectTemplate::Instantiate("Animations/Target/Piece", nullptr);
  ASSERT_NE(piece, nullptr);
  auto* pieces = piece->AddComponent<app::TargetPieceBehaviour>();
  ASSERT_NE(pieces->p1, nullptr);
  ASSERT_NE(pieces->p2, nullptr);
  ASSERT_NE(pieces->p3, nullptr);
  LogCapture log;
  pieces->SetTargetNumber(2);
  EXPECT_FALSE(log.Contains("Not found"));
  EXPECT_EQ(pieces->p3->sprite()->name(), "Textures/Targets/Pieces/2_3");
  auto* animator = piece->GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  // Read before the frames run, so that the fall is measured from where the template places the
  // piece.
  Vec3 start = pieces->p2->node().localPosition();
  loop().RunHeadlessFrames(60);
  EXPECT_EQ(animator->GetCurrentStateInfo(0).name, "Break");
  EXPECT_LT(pieces->p2->node().localPosition().y, start.y - 1) << "the pieces fall apart";
}

}  // namespace
