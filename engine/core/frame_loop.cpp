/*
 * Drives a frame from input to destruction. Handlers and components are walked over snapshots, and
 * each entry is looked up or checked again just before it is called, so hooks may add, remove or
 * disable others midway. Buried components stay allocated until FlushDestruction, which RunFrame
 * calls after its last walk; that keeps the raw pointers in a snapshot valid.
 */
#include "engine/core/frame_loop.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/engine.h"

namespace engine {

FrameLoop& FrameLoop::Current() { return Engine::Get().frameLoop(); }

int FrameLoop::AddHandler(Phase phase, std::function<void()> handler) {
  // Ids count up and are not reused, so removing with an old id cannot hit a newer handler.
  int id = mNextHandler++;
  mHandlers[id] = {phase, std::move(handler)};
  return id;
}

void FrameLoop::RemoveHandler(int id) { mHandlers.erase(id); }

void FrameLoop::Settle() { RunHandlers(Phase::Settle); }

void FrameLoop::WaitInFrame(const std::function<bool()>& done) {
  const auto start = std::chrono::steady_clock::now();
  while (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Several waits add up until TakeWaitedSeconds collects and clears them.
  mWaited += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double FrameLoop::TakeWaitedSeconds() {
  const double waited = mWaited;
  mWaited = 0;
  return waited;
}

void FrameLoop::RunHandlers(Phase phase) {
  // The map is ordered by id, so handlers of a phase run in the order they were added. One added
  // meanwhile waits for the next run of its phase.
  std::vector<int> ids;
  for (auto& [id, h] : mHandlers)
    if (h.first == phase) ids.push_back(id);
  for (int id : ids) {
    auto it = mHandlers.find(id);
    if (it != mHandlers.end()) {
      auto fn = it->second.second;  // copy: the handler may remove itself
      fn();
    }
  }
}

namespace {
// Lists a node's components before those of its children. An inactive node ends the descent, so
// its whole subtree is left out.
void CollectActive(Node& n, std::vector<Component*>& out) {
  if (!n.activeSelf()) return;
  for (auto& c : n.components())
    if (c && c->enabled() && !c->destroyed()) out.push_back(c.get());
  for (auto& k : n.children()) CollectActive(*k, out);
}
}  // namespace

std::vector<Component*> FrameLoop::ActiveComponents() const {
  std::vector<Component*> out;
  out.reserve(mLastActiveCount);
  for (Scene* s : Engine::Get().scenes().openScenes())
    for (auto& r : s->rootNodes()) CollectActive(*r, out);
  mLastActiveCount = out.size();
  return out;
}

void FrameLoop::RunFrame(double dt) {
  mInFrame = true;
  ++mFrame;
  mDelta = dt;
  mTime += dt;

  RunHandlers(Phase::Input);
  RunHandlers(Phase::Poll);

  for (Component* c : ActiveComponents()) {
    if (!c->isActiveAndEnabled()) continue;
    if (!c->mStarted) {
      c->mStarted = true;
      c->OnStart();
      // OnStart may have disabled or destroyed the component, in which case OnUpdate must not
      // follow.
      if (!c->isActiveAndEnabled()) continue;
    }
    c->OnUpdate();
  }

  // A new walk, so tasks started during the updates are stepped in this same frame, even on
  // components that were just created.
  for (Component* c : ActiveComponents())
    if (c->isActiveAndEnabled() && !c->mTasks.empty()) c->StepTasks(mTime, mFrame);

  // A long stall would otherwise make the physics catch up in one burst.
  mAccumulator = std::min(mAccumulator + dt, 0.25);
  // The tolerance lets a sum that rounding left just under a step still count. Six frames of 1/60
  // s give five steps: none in the first, then one each, the sixth using a remainder of about
  // 0.02. The cap of 0.25 allows at most 12 steps in a frame.
  while (mAccumulator + 1e-9 >= kFixedStep) {
    mAccumulator -= kFixedStep;
    ++mSteps;
    // Components created after the update walk have not had OnStart yet, so mStarted holds their
    // physics hook back.
    for (Component* c : ActiveComponents())
      if (c->isActiveAndEnabled() && c->mStarted) c->OnFixedUpdate();
    RunHandlers(Phase::PhysicsStep);
  }

  RunHandlers(Phase::Layout);
  RunHandlers(Phase::Render);
  RunHandlers(Phase::EndOfFrame);
  FlushDestruction();
  Engine::Get().scenes().ProcessUnloads(mFrame);
  // Takes what the unloads queued or buried, so that it does not wait for the next frame.
  FlushDestruction();
  mInFrame = false;
}

void FrameLoop::RunHeadlessFrames(int count) {
  for (int i = 0; i < count; ++i) RunFrame(kHeadlessFrameTime);
}

void FrameLoop::QueueDestroy(NodePtr node) {
  // A node queued twice before a flush is destroyed once.
  if (std::find(mDestroyQueue.begin(), mDestroyQueue.end(), node) == mDestroyQueue.end())
    mDestroyQueue.push_back(std::move(node));
}

void FrameLoop::Bury(std::unique_ptr<Component> c) {
  if (c) mGraveyard.push_back(std::move(c));
}
void FrameLoop::Bury(NodePtr node) {
  if (node) mNodeGraveyard.push_back(std::move(node));
}
void FrameLoop::Bury(std::shared_ptr<void> owner) {
  if (owner) mOwnerGraveyard.push_back(std::move(owner));
}

void FrameLoop::FlushDestruction() {
  // Destroy hooks may queue more nodes; keep going until the queue is empty.
  while (!mDestroyQueue.empty()) {
    // Moved out first because DestroyNow may queue more nodes, and growing the vector being walked
    // would invalidate the loop.
    auto queue = std::move(mDestroyQueue);
    mDestroyQueue.clear();
    for (auto& n : queue) n->DestroyNow();
  }
  // Owners (elements) first: they may hold nodes and components alive.
  while (!mOwnerGraveyard.empty() || !mGraveyard.empty() || !mNodeGraveyard.empty()) {
    // Destructors may bury more while a batch is freed; that lands in the emptied member and the
    // outer loop takes it in another round.
    auto owners = std::move(mOwnerGraveyard);
    mOwnerGraveyard.clear();
    owners.clear();
    auto comps = std::move(mGraveyard);
    mGraveyard.clear();
    comps.clear();
    auto nodes = std::move(mNodeGraveyard);
    mNodeGraveyard.clear();
    nodes.clear();
  }
}

void FrameLoop::Clear() {
  // Nodes still queued are let go without DestroyNow. The engine's destructor unloads the scenes
  // before this, and calls it again after the services to free what they buried.
  mDestroyQueue.clear();
  FlushDestruction();
  mHandlers.clear();
}

}  // namespace engine
