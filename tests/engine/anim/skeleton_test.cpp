// The skeleton player: setup pose, keyed bones and slots, tracks, set and queued animations.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/anim/skeleton.h"
#include "tests/engine/core/engine_fixture.h"

using namespace engine;
using nlohmann::json;

namespace {

// Plays a two-bone, two-slot skeleton and checks the pose and mesh that come out. The JSON below
// becomes shared skeleton data; the tests put its animations on numbered tracks, move time with
// Step and read bones, slots or vertices back. Bones and slots are addressed by their order here,
// so index 1 is the arm or the hand, and reordering them breaks the tests.
const char* kSkeleton = R"({
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 10, "rotation": 90}],
  "slots": [{"name": "body", "bone": "root", "attachment": "box"},
            {"name": "hand", "bone": "arm", "attachment": "box"}],
  "attachments": {"box": {"region": [0, 0, 32, 32], "width": 2, "height": 2}},
  "animations": [
    {"name": "intro", "bones": {"arm": {"rotate": [[0, 0], [1, 90]], "translate": [[0, 0, 0], [1, 0, 5]]}},
     "slots": {"hand": {"color": [[0, [1, 1, 1, 0]], [1, [1, 1, 1, 1]]]}}},
    {"name": "idle", "duration": 2, "bones": {"root": {"scale": [[0, 1, 1], [2, 2, 2]]}}},
    {"name": "hide", "slots": {"body": {"attachment": [[0, null]]}}}]})";

class SkeletonTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    node = Node::Create("Logo");
    graphic = node->AddComponent<SkeletonGraphic>();
    graphic->SetSkeletonData(SkeletonData::FromJson(json::parse(kSkeleton), "test"));
  }
  // The arm bone's origin in skeleton space. In the setup pose that is x = 10, and it can be read
  // before the first Step.
  Vec3 HandCentre() const { return graphic->pose().world[1].TransformPoint({0, 0, 0}); }
  NodePtr node;
  SkeletonGraphic* graphic = nullptr;
};

// Two visible slots give 2 * 4 vertices. The intro has no duration field, so its length of 1 comes
// from its last key.
TEST_F(SkeletonTest, SetupPoseDrawsEverySlotInOrder) {
  UIMesh mesh;
  graphic->BuildMesh(mesh);
  ASSERT_EQ(mesh.vertices.size(), 8u);
  EXPECT_NEAR(HandCentre().x, 10, 1e-4);
  ASSERT_EQ(graphic->skeletonData()->animations().size(), 3u);
  EXPECT_EQ(graphic->skeletonData()->animations()[0].name, "intro");
  EXPECT_FLOAT_EQ(graphic->skeletonData()->animations()[0].duration, 1);
}

// Keys add to the setup values: halfway, rotation is 90 + 45 and y is 0 + 2.5. The slot's alpha is
// simply the keyed value, 0.5.
TEST_F(SkeletonTest, KeyedValuesAreRelativeToTheSetupPose) {
  graphic->animationState().SetAnimation(0, "intro", false);
  graphic->Step(0.5f);
  const auto& arm = graphic->pose().bones[1];
  EXPECT_NEAR(arm.rotation, 90 + 45, 1e-3);
  EXPECT_NEAR(arm.y, 2.5f, 1e-3);
  EXPECT_NEAR(graphic->pose().slots[1].color.a, 0.5f, 1e-3);
  graphic->Step(5);  // played once: holds the last frame
  EXPECT_NEAR(graphic->pose().bones[1].rotation, 180, 1e-3);
  EXPECT_TRUE(graphic->animationState().GetCurrent(0)->complete());
}

TEST_F(SkeletonTest, QueuedAnimationsStartWhenTheCurrentOneEnds) {
  auto& state = graphic->animationState();
  state.SetAnimation(0, "intro", false);
  // Delay 0 means waiting for the entry before it to finish.
  state.AddAnimation(0, "idle", true, 0);
  EXPECT_EQ(state.queuedCount(0), 1);
  graphic->Step(0.9f);
  EXPECT_EQ(state.GetCurrent(0)->animation->name, "intro");
  graphic->Step(0.2f);
  EXPECT_EQ(state.GetCurrent(0)->animation->name, "idle");
  // The steps add up to 1.1 seconds and intro lasts 1, so the surplus 0.1 is carried into idle
  // rather than lost.
  EXPECT_NEAR(state.GetCurrent(0)->time, 0.1f, 1e-4);
  // A positive delay counts from the start of the entry before it.
  state.SetAnimation(0, "intro", false);
  state.AddAnimation(0, "hide", false, 0.3f);
  // 0.35 is past the delay of 0.3, so hide cuts in long before intro's end at 1 second.
  graphic->Step(0.35f);
  EXPECT_EQ(state.GetCurrent(0)->animation->name, "hide");
  EXPECT_EQ(graphic->pose().slots[0].attachment, "");
  // Setting drops what was queued.
  state.AddAnimation(0, "idle", true, 0);
  state.SetAnimation(0, "intro", true);
  EXPECT_EQ(state.queuedCount(0), 0);
}

// Both tracks act on one pose: idle is halfway from scale 1 to 2 after 1 of its 2 seconds, while
// hide on track 1 clears the body's attachment. Only the hand's four vertices remain.
TEST_F(SkeletonTest, HigherTracksApplyOverLowerOnes) {
  auto& state = graphic->animationState();
  state.SetAnimation(0, "idle", true);
  state.SetAnimation(1, "hide", false);
  graphic->Step(1);
  EXPECT_NEAR(graphic->pose().bones[0].scaleX, 1.5f, 1e-3);
  EXPECT_EQ(graphic->pose().slots[0].attachment, "");
  UIMesh mesh;
  graphic->BuildMesh(mesh);
  EXPECT_EQ(mesh.vertices.size(), 4u);  // the hidden body is not drawn
}

// Names are matched with their case. Setting or queueing an unknown or empty name throws, while
// FindAnimation reports it with null.
TEST_F(SkeletonTest, UnknownAnimationNamesAreErrors) {
  EXPECT_THROW(graphic->animationState().SetAnimation(0, "Intro", false), std::invalid_argument);
  EXPECT_THROW(graphic->animationState().AddAnimation(0, "", false, 0), std::invalid_argument);
  EXPECT_EQ(graphic->skeletonData()->FindAnimation("Intro"), nullptr);
  EXPECT_NE(graphic->skeletonData()->FindAnimation("intro"), nullptr);
}

}  // namespace
