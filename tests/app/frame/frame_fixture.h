#pragma once
// Scenes of the app in a fresh engine: a start-up scene whose "Script" node carries the
// given scene script, as the app starts.
#include "app/frame/root_scene.h"
#include "app/frame/window_element.h"
#include "tests/engine/core/engine_fixture.h"

namespace frametest {

class FrameTest : public enginetest::EngineTest {
 protected:
  template <class T>
  T* Start(const std::string& sceneName) {
    engine::Scene& s = scenes().CreateScene(sceneName);
    scenes().SetActiveScene(s);
    auto node = engine::Node::Create("Script", s);
    return node->AddComponent<T>();
  }
  int CountNodesNamed(const std::string& name) {
    int n = 0;
    std::function<void(engine::Node&)> walk = [&](engine::Node& x) {
      if (x.name() == name) ++n;
      for (auto& c : x.children()) walk(*c);
    };
    for (auto* s : scenes().openScenes())
      for (auto& r : s->rootNodes()) walk(*r);
    return n;
  }
};

}  // namespace frametest
