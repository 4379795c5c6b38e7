// The one weak reference of the app: it finds its target while it lives and nothing from the
// moment the target is destroyed, before and after its memory goes.
#include <gtest/gtest.h>

#include "app/platform/weak.h"
#include "app/ui/root_element.h"
#include "tests/engine/core/engine_fixture.h"

namespace {

class Probe : public engine::Component {};

class WeakTest : public enginetest::EngineTest {};

TEST_F(WeakTest, AComponentIsFoundUntilItIsDestroyedAndAfterItsMemoryGoes) {
  auto node = engine::Node::Create("Host");
  auto* probe = node->AddComponent<Probe>();
  app::Weak<Probe> weak(probe);
  app::Weak<Probe> copy = weak;
  EXPECT_EQ(weak.get(), probe);
  node->DestroyNow();  // marked now, freed at the end of the frame
  EXPECT_EQ(weak.get(), nullptr);
  engine::Engine::Get().frameLoop().RunHeadlessFrames(1);
  EXPECT_FALSE(copy);
  EXPECT_FALSE(app::Weak<Probe>());
  EXPECT_FALSE(app::Weak<Probe>(nullptr));
}

TEST_F(WeakTest, AnElementIsFoundWhileItsNodeLives) {
  auto element = std::make_shared<app::RootElement>("Element");
  app::Weak<app::RootElement> weak(element.get());
  EXPECT_EQ(weak.get(), element.get());
  element->gameObject->DestroyNow();
  EXPECT_FALSE(weak);

  auto other = std::make_shared<app::RootElement>("Other");
  app::Weak<app::RootElement> gone(other.get());
  other.reset();  // never parented: nothing else keeps it
  EXPECT_FALSE(gone);
}

TEST_F(WeakTest, AGuardedActionRunsOnlyWhileItsTargetLives) {
  auto node = engine::Node::Create("Host");
  int runs = 0;
  auto action = app::Weak<Probe>(node->AddComponent<Probe>()).Guard([&runs] { ++runs; });
  action();
  node->DestroyNow();
  action();
  EXPECT_EQ(runs, 1);
}

}  // namespace
