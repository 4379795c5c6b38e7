#include "engine/core/component.h"

#include <algorithm>

#include "engine/core/frame_loop.h"
#include "engine/core/node.h"

namespace engine {

Component::~Component() = default;

std::weak_ptr<const void> Component::lifetime() const {
  if (!mLifetime) mLifetime = std::make_shared<char>(0);
  return mLifetime;
}

bool Component::isActiveAndEnabled() const {
  return !mDestroyed && mEnabled && mNode && mNode->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (mEnabled == enabled) return;
  mEnabled = enabled;
  if (mDestroyed || !mNode || !mNode->activeInHierarchy()) return;
  if (enabled) {
    if (!mCreated) {
      mCreated = true;
      OnCreated();
    }
    if (!mEnabledNotified && mEnabled) {
      mEnabledNotified = true;
      OnEnabled();
    }
  } else if (mEnabledNotified) {
    mEnabledNotified = false;
    StopAllTasks();
    OnDisabled();
  }
}

static TaskId NextTaskId() {
  static TaskId next = 1;
  return next++;
}

TaskId Component::StartTask(Task task) {
  if (!task.valid() || !isActiveAndEnabled()) return 0;
  auto rt = std::make_unique<RunningTask>(RunningTask{NextTaskId(), std::move(task)});
  TaskId id = rt->id;
  RunningTask* raw = rt.get();
  mTasks.push_back(std::move(rt));
  raw->task.Start();
  return id;
}

void Component::StopTask(TaskId id) {
  for (auto& t : mTasks)
    if (t && t->id == id) t->id = 0;  // freed once suspended; it may be running right now
}

void Component::StopAllTasks() {
  // Frames are destroyed here only when no task of ours is running; a task that stops its own
  // host is cleared by StepTasks once it has suspended.
  for (auto& t : mTasks)
    if (t) t->id = 0;
}

int Component::runningTaskCount() const {
  int n = 0;
  for (auto& t : mTasks)
    if (t && t->id != 0 && !t->task.done()) ++n;
  return n;
}

void Component::StepTasks(double gameTime, int64_t frame) {
  // Index loop: a task may start new tasks on this component while it runs.
  for (size_t i = 0; i < mTasks.size(); ++i) {
    if (!isActiveAndEnabled()) break;
    RunningTask* t = mTasks[i].get();
    if (t->id == 0) continue;
    t->task.Step(gameTime, frame);
  }
  mTasks.erase(std::remove_if(mTasks.begin(), mTasks.end(),
                              [](auto& t) { return t->id == 0 || t->task.done(); }),
               mTasks.end());
}

}  // namespace engine
