#pragma once
// The plain behaviour that hosts step-wise tasks and timed destruction. Destruction is of
// nodes: an element's node, a node itself, or the node of a component.
#include <memory>
#include <type_traits>

#include "app/platform/engine.h"
#include "app/ui/root_element.h"

namespace app {

class MyBehaviour : public engine::Component {
 public:
  // Destroys at the end of the current frame.
  template <class T>
  void ToDestroy(T&& t) {
    if (auto n = NodeOf(std::forward<T>(t))) n->DestroyAtFrameEnd();
  }
  void ToDestroy(RootElement& t) { ToDestroy(t.gameObject); }
  // Destroys at once.
  template <class T>
  void ToDestroyImmediate(T&& t) {
    if (auto n = NodeOf(std::forward<T>(t))) n->DestroyNow();
  }
  // Destroys at the end of the frame in which `delay` seconds of game time have passed. The
  // wait runs on this behaviour and ends with it.
  template <class T>
  void DelayDestroy(T&& t, float delay) {
    if (auto n = NodeOf(std::forward<T>(t))) StartDelayedDestroy(n, delay);
  }

 private:
  static engine::NodePtr NodeOf(const engine::NodePtr& n) { return n; }
  static engine::NodePtr NodeOf(engine::Node& n) { return n.shared(); }
  static engine::NodePtr NodeOf(engine::Node* n) { return n ? n->shared() : nullptr; }
  static engine::NodePtr NodeOf(RootElement& e) { return e.gameObject; }
  static engine::NodePtr NodeOf(RootElement* e) { return e ? e->gameObject : nullptr; }
  template <class E, std::enable_if_t<std::is_base_of_v<RootElement, E>, int> = 0>
  static engine::NodePtr NodeOf(const std::shared_ptr<E>& e) {
    return e ? e->gameObject : nullptr;
  }
  static engine::NodePtr NodeOf(engine::Component* c) { return c ? c->node().shared() : nullptr; }
  void StartDelayedDestroy(const engine::NodePtr& n, float delay);
};

}  // namespace app
