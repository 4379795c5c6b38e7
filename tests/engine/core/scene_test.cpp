/*
 * Checks when scenes unload, how nodes move between them, which nodes a search returns, and where
 * new nodes go. A node created without a scene lands in the active one, so the tests either set
 * that scene first or name the scene outright.
 */
#include "engine/core/scene.h"

#include "engine_fixture.h"

using namespace engine;

namespace {

class SceneTest : public enginetest::EngineTest {};

TEST_F(SceneTest, UnloadAskedDuringAFrameHappensAtTheEndOfTheNextFrame) {
  Scene& a = scenes().CreateScene("A");
  scenes().SetActiveScene(a);
  auto n = Node::Create("InA");
  loop().RunFrame(1.0 / 60);  // frame 1
  // Asks for the unload once, then clears s. The pointer has no default, so it must be set before
  // the first frame runs OnUpdate.
  struct Unloader : Component {
    Scene* s;
    void OnUpdate() override {
      if (s) Engine::Get().scenes().UnloadSceneAsync(*s);
      s = nullptr;
    }
  };
  Scene& b = scenes().CreateScene("B");
  // Placed in B so that the component asking for the unload is not itself part of the scene that
  // goes.
  auto u = Node::Create("U", b);
  u->AddComponent<Unloader>()->s = &a;
  loop().RunFrame(1.0 / 60);  // frame 2: asked
  EXPECT_EQ(scenes().sceneCount(), 2);
  EXPECT_FALSE(n->destroyed());
  loop().RunFrame(1.0 / 60);  // frame 3: gone at its end
  EXPECT_EQ(scenes().sceneCount(), 1);
  EXPECT_TRUE(n->destroyed());
  EXPECT_EQ(scenes().activeScene(), &b) << "the active scene moves to one still open";
}

TEST_F(SceneTest, MovingANodeToAnotherSceneTakesItsSubtree) {
  Scene& a = scenes().CreateScene("A");
  Scene& b = scenes().CreateScene("B");
  auto root = Node::Create("G", a);
  auto kid = Node::Create("k", a);
  kid->SetParent(root.get());
  scenes().MoveNodeToScene(*root, b);
  EXPECT_EQ(root->scene(), &b);
  EXPECT_EQ(kid->scene(), &b);
  EXPECT_TRUE(a.rootNodes().empty());
  // Only the moved node counts as a root; the child arrived under it.
  ASSERT_EQ(b.rootNodes().size(), 1u);
}

TEST_F(SceneTest, FindActiveNodesSkipsInactiveSubtreesInAllScenes) {
  Scene& a = scenes().CreateScene("A");
  Scene& b = scenes().CreateScene("B");
  auto a1 = Node::Create("a1", a);
  auto hidden = Node::Create("hidden", a);
  auto under = Node::Create("under", a);
  under->SetParent(hidden.get());
  hidden->SetActive(false);
  auto b1 = Node::Create("b1", b);
  std::vector<std::string> names;
  for (Node* n : scenes().FindActiveNodes()) names.push_back(n->name());
  // "under" is active itself but drops out with its hidden parent.
  EXPECT_EQ(names, (std::vector<std::string>{"a1", "b1"}));
}

TEST_F(SceneTest, NodesGoToTheActiveSceneAndAResetClearsEverything) {
  Scene& a = scenes().CreateScene("A");
  scenes().SetActiveScene(a);
  auto n = Node::Create("x");
  EXPECT_EQ(n->scene(), &a);
  Engine::Reset();
  EXPECT_TRUE(n->destroyed());
  EXPECT_EQ(Engine::Get().scenes().sceneCount(), 0);
}

}  // namespace
