/*
 * Runs the timed wait as a task that holds its node weakly, so a node already gone is skipped.
 */
#include "app/ui/my_behaviour.h"

namespace app {
namespace {
engine::Task DestroyAfter(std::weak_ptr<engine::Node> target, float delay) {
  co_await engine::WaitSeconds{delay};
  if (auto n = target.lock()) n->DestroyAtFrameEnd();
}
}  // namespace

void MyBehaviour::StartDelayedDestroy(const engine::NodePtr& n, float delay) {
  StartTask(DestroyAfter(n, delay));
}

}  // namespace app
