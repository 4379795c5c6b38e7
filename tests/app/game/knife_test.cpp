#include <cstring>
#include <functional>
#include <set>
#include <cmath>

#include "tests/app/game/game_bodies_fixture.h"

using namespace engine;
using gamebodiestest::GameBodiesTest;
using gamebodiestest::Knife;

namespace {

float Distance(Vec3 a, Vec3 b) { return (a - b).xy().Length(); }

TEST_F(GameBodiesTest, ThrownKnivesStickAtTheRimAndTurnWithTheTarget) {
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("knife " + std::to_string(i));
    Knife& k = AddKnife();
    Steps(1);
    k.weapon->Cast();
    k.weapon->Cast();  // a second tap while it flies does nothing
    EXPECT_NEAR(k.weapon->mRigidbody->velocity().y, 50, 1e-3);
    ASSERT_GE(StepUntil([&] { return k.stuck > 0; }, 30), 0);
    EXPECT_EQ(k.node->parent(), targetNode.get());
    EXPECT_TRUE(k.weapon->mRigidbody->isKinematic());
    EXPECT_EQ(target->attachWeapons.size(), static_cast<size_t>(i + 1));
    EXPECT_EQ(target->attachWeapons.back(), k.node);
    EXPECT_FALSE(app::RotationConfig::only().hasPlan) << "the hit asks for a new rotation plan";
    EXPECT_EQ(WoodSounds(), i + 1) << "one knock per stuck knife";
    loop().RunHeadlessFrames(1);
    EXPECT_EQ(targetAni->GetCurrentStateInfo(0).name, "Shake") << "and one shake";
    // The point rests on the rim: the knife's centre is half its length further out.
    EXPECT_NEAR(Distance(k.node->WorldPosition(), targetNode->WorldPosition()), 2.2f + 1.0f, 0.1f);
    EXPECT_FLOAT_EQ(k.node->WorldPosition().z, 10);
    Steps(20);  // let the target carry it away from the knives' path
  }
  // Stuck knives keep their place on the target while it turns.
  std::vector<Vec3> local;
  for (auto& k : knives) local.push_back(k->node->localPosition());
  float before = target->rotationZ;
  Steps(50);
  EXPECT_GT(std::fabs(target->rotationZ - before), 50) << "the target kept turning";
  for (size_t i = 0; i < knives.size(); ++i) {
    Knife& k = *knives[i];
    EXPECT_NEAR((k.node->localPosition() - local[i]).Length(), 0, 1e-4);
    Vec2 body = k.weapon->mRigidbody->position();
    Vec3 node = k.node->WorldPosition();
    EXPECT_NEAR(body.x, node.x, 1e-4) << "the body follows the node";
    EXPECT_NEAR(body.y, node.y, 1e-4);
    EXPECT_EQ(k.stuck, 1);
    EXPECT_EQ(k.ended, 0);
  }
}

TEST_F(GameBodiesTest, AKnifeThatHitsAStuckKnifeGlancesOffAndEndsOnce) {
  Knife& first = AddKnife();
  first.weapon->Cast();  // in the knife's first frame, before its set-up: still thrown
  ASSERT_GE(StepUntil([&] { return first.stuck > 0; }, 30), 0);
  // Throw the next one so that it meets the stuck knife's handle when that comes round.
  float stuckAt = target->rotationZ;
  ASSERT_GE(StepUntil([&] { return std::fabs(target->rotationZ - stuckAt) >= 360 - 11; }, 400), 0);
  Knife& second = AddKnife();
  second.weapon->Cast();
  ASSERT_GE(StepUntil([&] { return second.ended > 0 || second.stuck > 0; }, 40), 0);
  EXPECT_EQ(second.ended, 1);
  EXPECT_EQ(second.stuck, 0);
  EXPECT_TRUE(second.weapon->isAttachOtherWeapon());
  EXPECT_EQ(target->attachWeapons.size(), 1u) << "a glanced knife is not counted";
  EXPECT_EQ(WoodSounds(), 1) << "and makes no knock";
  EXPECT_EQ(second.node->parent(), root.get());
  EXPECT_EQ(second.weapon->mCollider, nullptr);
  EXPECT_EQ(second.node->GetComponent<PolygonCollider2D>(), nullptr);
  EXPECT_EQ(second.node->GetComponent<SpriteRenderer>()->sortingOrder(), 2);
  float y = second.node->WorldPosition().y;
  Steps(25);
  EXPECT_LT(second.node->WorldPosition().y, y - 10) << "it drops fast";
  EXPECT_EQ(second.ended, 1);
  EXPECT_EQ(second.stuck, 0);
  EXPECT_EQ(first.stuck, 1);
  EXPECT_EQ(first.ended, 0) << "the stuck knife is not ended by being hit";
  // Gone 7 seconds after glancing off.
  Steps(300);
  EXPECT_FALSE(second.node->destroyed());
  Steps(60);
  EXPECT_TRUE(second.node->destroyed());
}

TEST_F(GameBodiesTest, AKnifeThroughTheGemCollectsItAndStillSticks) {
  // The target turns 1.8 degrees a step the negative way; start the gem so that it comes
  // to the bottom as the knife passes.
  target->rotationZ = 180 + 7 * 1.8f;
  targetNode->SetLocalEulerAngles({0, 0, target->rotationZ});
  int collected = 0;
  auto gem = AddGem(&collected);
  Knife& k = AddKnife();
  Steps(1);
  k.weapon->Cast();
  ASSERT_GE(StepUntil([&] { return k.stuck > 0 || k.ended > 0; }, 30), 0);
  Steps(2);
  EXPECT_EQ(collected, 1);
  auto* g = gem->GetComponent<app::Gem>();
  EXPECT_TRUE(g->collected());
  EXPECT_FALSE(g->mRigidbody->simulated());
  EXPECT_FALSE(g->mCollider->enabled());
  EXPECT_EQ(k.stuck, 1) << "the gem did not stop the knife";
  EXPECT_EQ(k.ended, 0);
  EXPECT_EQ(target->attachWeapons.size(), 1u);
  Steps(200);
  EXPECT_EQ(collected, 1) << "collected once even as the stuck knife turns past it";
}

struct TriggerCount : Component {
  void OnTriggerEnter(const Contact2D&) override { ++count; }
  int count = 0;
};

TEST_F(GameBodiesTest, TheGemIgnoresEverythingButKnives) {
  int collected = 0;
  target->rotationZ = 180;
  targetNode->SetLocalEulerAngles({0, 0, 180});
  auto gem = AddGem(&collected);
  auto ball = Node::Create("Ball");
  ball->SetParent(root.get());
  ball->SetLocalPosition({0, 0.8f, 0});  // right on the gem
  ball->AddComponent<Rigidbody2D>()->SetGravityScale(0);
  ball->AddComponent<CircleCollider2D>(0.2f);
  auto* triggers = ball->AddComponent<TriggerCount>();
  Steps(5);
  EXPECT_EQ(triggers->count, 1) << "the ball did pass through the gem";
  EXPECT_EQ(collected, 0);
  EXPECT_FALSE(gem->GetComponent<app::Gem>()->collected());
}

TEST_F(GameBodiesTest, ASkippedKnifeTouchesNothing) {
  Knife& k = AddKnife();
  k.weapon->Skip();  // before its set-up
  Steps(1);
  ASSERT_NE(k.weapon->mCollider, nullptr);
  EXPECT_FALSE(k.weapon->mCollider->enabled());
  EXPECT_EQ(k.weapon->mCollider->fixtureCount(), 0);
  k.weapon->Cast();
  Steps(40);
  EXPECT_EQ(k.stuck + k.ended, 0);
  EXPECT_GT(k.node->WorldPosition().y, 10) << "it flew through the target";
}

TEST_F(GameBodiesTest, ClearWeaponsRemovesTheStuckKnivesAndDrawsANewDirection) {
  Knife& k = AddKnife();
  k.weapon->Cast();
  ASSERT_GE(StepUntil([&] { return k.stuck > 0; }, 30), 0);
  std::set<bool> directions;
  for (int i = 0; i < 20; ++i) {
    target->ClearWeapons();
    directions.insert(app::RotationConfig::only().startClosewise);
  }
  EXPECT_TRUE(target->attachWeapons.empty());
  EXPECT_FALSE(k.node->destroyed()) << "removed at the end of the frame";
  loop().RunFrame(1.0 / 60);
  EXPECT_TRUE(k.node->destroyed());
  EXPECT_EQ(directions.size(), 2u) << "the direction is drawn each time";
}

// The same throws, by step number, leave the same world behind.
uint64_t ThrowSequence(GameBodiesTest* t, const std::vector<int>& waits,
                       std::function<Knife&()> add, std::function<void(int)> steps,
                       app::Target* target) {
  int glanced = 0;
  for (int wait : waits) {
    Knife& k = add();
    steps(wait);
    k.weapon->Cast();
    for (int i = 0; i < 40 && !k.stuck && !k.ended; ++i) steps(1);
    glanced += k.ended;
  }
  steps(30);
  uint64_t h = PhysicsWorld::Get().StateHash();
  auto mix = [&h](float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    h = (h ^ bits) * 1099511628211ull;
  };
  mix(target->rotationZ);
  mix(static_cast<float>(target->attachWeapons.size()));
  mix(static_cast<float>(glanced));
  for (auto& n : target->attachWeapons) {
    mix(n->localPosition().x);
    mix(n->localPosition().y);
    mix(n->localEulerAngles().z);
  }
  (void)t;
  return h;
}

constexpr uint64_t kKnownThrowsHash = 0x9588b7f01629d3ddull;

TEST_F(GameBodiesTest, TheSameThrowsGiveTheSameStateEveryRun) {
  std::vector<int> waits = {1, 12, 3, 40, 7, 25, 2, 60};
  auto run = [&](const std::vector<int>& w) {
    return ThrowSequence(
        this, w, [this]() -> Knife& { return AddKnife(); }, [this](int n) { Steps(n); }, target);
  };
  uint64_t first = run(waits);
  size_t stuckFirst = target->attachWeapons.size();
  EXPECT_GE(stuckFirst, 3u);
  // The known outcome of this run: a change to the game's bodies, the physics or the frame
  // loop that moves the simulation shows up here, even if it is repeatable.
  EXPECT_EQ(first, kKnownThrowsHash) << std::hex << "the simulation moved: 0x" << first;
  TearDown();
  SetUp();
  EXPECT_EQ(run(waits), first);
  TearDown();
  SetUp();
  waits[2] += 1;
  EXPECT_NE(run(waits), first) << "a throw one step later changes the outcome";
}

}  // namespace
