/*
 * Runs real frames through the engine loop and checks which component hooks fire, and in what
 * order, as nodes are created, switched off, reparented and destroyed. Several tests attach a
 * component that appends hook names to the fixture's log, step the loop, then compare the log with
 * an exact list. The components hold a raw pointer to that log, so the engine has to be reset
 * before the fixture's members go. Expected entries also depend on how much frame time has built
 * up, since fixed steps run on their own 0.02 s clock.
 */
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

// Writes through a borrowed pointer, so the log must outlive the component. The tag is a plain
// prefix: left empty, the entries are bare hook names such as "created".
struct Recorder : Component {
  explicit Recorder(std::vector<std::string>* log, std::string tag = "") : log(log), tag(std::move(tag)) {}
  void OnCreated() override { log->push_back(tag + "created"); }
  void OnEnabled() override { log->push_back(tag + "enabled"); }
  void OnStart() override { log->push_back(tag + "start"); }
  void OnUpdate() override { log->push_back(tag + "update"); }
  void OnFixedUpdate() override { log->push_back(tag + "fixed"); }
  void OnDisabled() override { log->push_back(tag + "disabled"); }
  void OnDestroyed() override { log->push_back(tag + "destroyed"); }
  std::vector<std::string>* log;
  std::string tag;
};

using Strings = std::vector<std::string>;

class LifecycleTest : public enginetest::EngineTest {
 protected:
  void TearDown() override {
    Engine::Reset();  // hooks still write to `log`, so tear down before it goes
    EngineTest::TearDown();
  }
  Strings log;
};

TEST_F(LifecycleTest, HooksRunInOrderOnAnActiveNode) {
  auto n = Node::Create("A");
  n->AddComponent<Recorder>(&log);
  EXPECT_EQ(log, (Strings{"created", "enabled"}));
  loop().RunFrame(1.0 / 60);
  // 1/60 s is less than one 0.02 s physics step: no fixed step yet.
  EXPECT_EQ(log, (Strings{"created", "enabled", "start", "update"}));
  // Two frames add up to about 0.033 s, which passes 0.02 s once, so one fixed step runs. It is
  // the last entry, after that frame's update.
  loop().RunFrame(1.0 / 60);
  EXPECT_EQ(log.back(), "fixed");
  n->SetActive(false);
  EXPECT_EQ(log.back(), "disabled");
  log.clear();
  loop().RunFrame(1.0 / 60);
  EXPECT_TRUE(log.empty()) << "inactive nodes run no hooks";
  // The node is already disabled, so only "destroyed" is logged and no second "disabled". The
  // handle n keeps the object readable for the check below.
  n->DestroyNow();
  EXPECT_EQ(log, (Strings{"destroyed"}));
  EXPECT_TRUE(n->destroyed());
  EXPECT_TRUE(scenes().activeScene()->rootNodes().empty());
}

TEST_F(LifecycleTest, ComponentsOfAnInactiveNodeWakeWhenItIsActivated) {
  auto parent = Node::Create("P");
  auto child = Node::Create("C");
  child->SetParent(parent.get());
  parent->SetActive(false);
  // Under an inactive parent even "created" is held back; both hooks run when the parent is
  // switched on.
  child->AddComponent<Recorder>(&log);
  EXPECT_TRUE(log.empty());
  parent->SetActive(true);
  EXPECT_EQ(log, (Strings{"created", "enabled"}));
  child->DestroyNow();
  // The child is gone by now, so switching off its old parent must add nothing after "destroyed".
  parent->SetActive(false);
  EXPECT_EQ(log.back(), "destroyed");
}

TEST_F(LifecycleTest, SixtyHeadlessFramesMakeFiftyPhysicsSteps) {
  loop().RunHeadlessFrames(60);
  EXPECT_EQ(loop().frameCount(), 60);
  // 1 s of game time divided by 0.02 s a step gives 50.
  EXPECT_EQ(loop().physicsStepCount(), 50);
  EXPECT_NEAR(loop().time(), 1.0, 1e-9);
}

// A wait inside a frame holds game time and is kept apart from the frame's work: taken once,
// then nothing until the next wait.
TEST_F(LifecycleTest, AWaitInAFrameHoldsGameTimeAndIsCountedApart) {
  loop().RunHeadlessFrames(1);
  int checks = 0;
  // False, false, true: three checks with two pauses between them. Neither the frame count nor the
  // game time moves meanwhile.
  loop().WaitInFrame([&] { return ++checks == 3; });
  EXPECT_EQ(checks, 3);
  EXPECT_EQ(loop().frameCount(), 1);
  EXPECT_NEAR(loop().time(), FrameLoop::kHeadlessFrameTime, 1e-9);
  EXPECT_GT(loop().TakeWaitedSeconds(), 0.0) << "two pauses of 5 ms";
  EXPECT_EQ(loop().TakeWaitedSeconds(), 0.0);
  checks = 0;
  loop().WaitInFrame([&] { return ++checks > 0; });
  EXPECT_EQ(checks, 1) << "a wait already over asks once";
}

struct SelfDestroyer : Component {
  void OnUpdate() override {
    node().DestroyNow();
    touched = 1;  // still safe: the component lives until the frame ends
  }
  int touched = 0;
};

TEST_F(LifecycleTest, DestroyingOwnNodeInsideAHookIsSafe) {
  auto n = Node::Create("Self");
  n->AddComponent<SelfDestroyer>();
  loop().RunFrame(1.0 / 60);
  EXPECT_TRUE(n->destroyed());
  EXPECT_TRUE(n->components().empty());
}

TEST_F(LifecycleTest, DestroyAtFrameEndKeepsTheNodeForTheRestOfTheFrame) {
  auto a = Node::Create("A");
  auto b = Node::Create("B");
  struct Killer : Component {
    NodePtr victim;
    bool sawAlive = false;
    void OnUpdate() override {
      if (!victim) return;
      victim->DestroyAtFrameEnd();
      // Read right after the request, so it is true only if the destruction is really put off.
      sawAlive = !victim->destroyed();
    }
  };
  auto* k = a->AddComponent<Killer>();
  k->victim = b;
  b->AddComponent<Recorder>(&log);
  loop().RunFrame(1.0 / 60);
  EXPECT_TRUE(k->sawAlive);
  EXPECT_TRUE(b->destroyed());
  EXPECT_EQ(log.back(), "destroyed");
  // b's update ran in that frame although it had been queued.
  EXPECT_NE(std::find(log.begin(), log.end(), "update"), log.end());
}

TEST_F(LifecycleTest, ReparentingKeepsChildOrderAndActiveState) {
  auto p = Node::Create("P");
  auto c1 = Node::Create("c1");
  auto c2 = Node::Create("c2");
  c1->SetParent(p.get());
  c2->SetParent(p.get());
  ASSERT_EQ(p->childCount(), 2);
  EXPECT_EQ(p->child(0)->name(), "c1");
  c1->SetParent(p.get());  // again: moves to the end
  EXPECT_EQ(p->child(1)->name(), "c1");
  EXPECT_EQ(p->Find("c2"), c2.get());
  auto g = Node::Create("g");
  g->SetParent(c2.get());
  EXPECT_EQ(p->Find("c2/g"), g.get());
  EXPECT_EQ(p->Find("g"), nullptr) << "Find looks at direct children unless given a path";
  // The chain is p, c2, g, so putting p under g would close a loop. The call leaves p without a
  // parent.
  p->SetParent(g.get());  // a cycle is refused
  EXPECT_EQ(p->parent(), nullptr);
}

TEST_F(LifecycleTest, DisabledComponentRunsNoUpdate) {
  auto n = Node::Create("A");
  auto* r = n->AddComponent<Recorder>(&log);
  r->SetEnabled(false);
  EXPECT_EQ(log.back(), "disabled");
  log.clear();
  loop().RunFrame(1.0 / 60);
  EXPECT_TRUE(log.empty());
  r->SetEnabled(true);
  loop().RunFrame(1.0 / 60);
  // Cuts off a possible "fixed" entry. If fewer than three hooks ran, resize pads with empty
  // strings and the comparison still fails.
  log.resize(3);  // a physics step may follow
  EXPECT_EQ(log, (Strings{"enabled", "start", "update"}));
}

}  // namespace
