/*
 * Runs coroutines that pause for game time, frames or conditions. Each co_await on a wait records
 * its terms in the promise; Step() goes down from the root to the innermost child, tests that one
 * wait and resumes the coroutine if it is met. Awaiting another task links the two and starts the
 * child at once, and the child's end hands control straight back to the parent.
 */
#include "engine/core/task.h"

#include <exception>

#include "engine/core/frame_loop.h"
#include "engine/core/log.h"

namespace engine {

std::coroutine_handle<> Task::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  p.done = true;
  if (p.parent) {
    auto parent = p.parent;
    // Unlinked before the parent goes on, or Step() would follow the link to a finished coroutine.
    parent.promise().child = {};
    parent.promise().wait = WaitKind::None;
    return parent;  // the awaiting task goes on right away
  }
  return std::noop_coroutine();
}

void Task::promise_type::unhandled_exception() {
  try {
    // Rethrown only to learn its type. The exception stops here, so an awaiting parent carries on
    // as after a normal end.
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("Task ended by exception: ") + e.what());
  } catch (...) {
    Log::Error("Task ended by an unknown exception");
  }
}

Task::promise_type::SimpleAwaiter Task::promise_type::await_transform(WaitSeconds w) {
  wait = WaitKind::Seconds;
  resumeAtTime = FrameLoop::Current().time() + static_cast<double>(w.seconds);
  resumeAfterFrame = FrameLoop::Current().frameCount();  // never resume in the same frame
  return {};
}

Task::promise_type::SimpleAwaiter Task::promise_type::await_transform(NextFrame) {
  wait = WaitKind::Frame;
  resumeAfterFrame = FrameLoop::Current().frameCount();
  return {};
}

Task::promise_type::SimpleAwaiter Task::promise_type::await_transform(WaitUntil w) {
  wait = WaitKind::Until;
  ready = std::move(w.ready);
  resumeAfterFrame = FrameLoop::Current().frameCount();
  return {};
}

std::coroutine_handle<> Task::promise_type::ChildAwaiter::await_suspend(Handle parent) noexcept {
  auto c = child.mHandle;
  c.promise().parent = parent;
  parent.promise().child = c;
  parent.promise().wait = WaitKind::Child;
  return c;  // run the nested task now, up to its first wait
}

Task& Task::operator=(Task&& o) noexcept {
  if (this != &o) {
    if (mHandle) mHandle.destroy();
    mHandle = o.mHandle;
    // Emptied so that only one Task destroys the coroutine.
    o.mHandle = {};
  }
  return *this;
}

Task::~Task() {
  if (mHandle) mHandle.destroy();
}

void Task::Start() {
  if (mHandle && !mHandle.done()) mHandle.resume();
}

bool Task::Step(double gameTime, int64_t frame) {
  if (done()) return false;
  Handle leaf = mHandle;
  while (leaf.promise().child) leaf = leaf.promise().child;
  auto& p = leaf.promise();
  bool go = false;
  switch (p.wait) {
    case WaitKind::None: go = true; break;
    // Waits are given in single precision: allow for its rounding (0.1f is a bit above 0.1).
    case WaitKind::Seconds: go = frame > p.resumeAfterFrame && gameTime + 1e-5 >= p.resumeAtTime; break;
    case WaitKind::Frame: go = frame > p.resumeAfterFrame; break;
    // The condition is not called in the frame that began the wait; an empty one counts as met.
    case WaitKind::Until: go = frame > p.resumeAfterFrame && (!p.ready || p.ready()); break;
    case WaitKind::Child: go = false; break;
  }
  if (go) {
    // Reset before resuming, because the coroutine may reach its next co_await inside resume() and
    // record a new wait, which a later reset would wipe out.
    p.wait = WaitKind::None;
    p.ready = nullptr;
    leaf.resume();
  }
  return !done();
}

}  // namespace engine
