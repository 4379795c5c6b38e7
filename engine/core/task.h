#pragma once
// Step-wise tasks: C++20 coroutines hosted by a component (Component::StartTask). A task runs
// at once until its first wait, then is resumed by the frame loop on the main thread:
//   co_await WaitSeconds{1.3f};   // seconds of game time
//   co_await NextFrame{};         // the next frame
//   co_await WaitUntil{[&] { return request->done(); }};
//   co_await OtherTask();         // run a nested task to its end
// GCC 12 destroys a lambda temporary that is created inside a co_await expression twice, so a
// lambda that captures something with a destructor (a shared_ptr, a string) by value must be
// made first and moved in:  WaitUntil w{[p] { return p->done(); }}; co_await std::move(w);
// A task dies with its host: when the host is destroyed or its node deactivated the task is
// stopped and its frame destroyed; no code of it runs after that.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

struct WaitSeconds {
  float seconds;
};
struct NextFrame {};
struct WaitUntil {
  std::function<bool()> ready;
};

class Task {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  enum class WaitKind { None, Seconds, Frame, Until, Child };

  struct promise_type {
    WaitKind wait = WaitKind::None;
    double resumeAtTime = 0;      // game time for WaitSeconds
    int64_t resumeAfterFrame = 0; // frame number for NextFrame / WaitUntil's first check
    std::function<bool()> ready;
    Handle child;                 // nested task being awaited
    Handle parent;                // who awaits this one
    bool done = false;

    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    struct SimpleAwaiter {
      bool await_ready() noexcept { return false; }
      void await_suspend(std::coroutine_handle<>) noexcept {}
      void await_resume() noexcept {}
    };
    SimpleAwaiter await_transform(WaitSeconds w);
    SimpleAwaiter await_transform(NextFrame);
    SimpleAwaiter await_transform(WaitUntil w);

    struct ChildAwaiter;
    ChildAwaiter await_transform(Task&& child);
  };

  Task() = default;
  explicit Task(Handle h) : mHandle(h) {}
  Task(Task&& o) noexcept : mHandle(o.mHandle) { o.mHandle = {}; }
  Task& operator=(Task&& o) noexcept;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task();

  bool valid() const { return static_cast<bool>(mHandle); }
  bool done() const { return !mHandle || mHandle.promise().done; }

  // Used by the scheduler: start the task (run to its first wait).
  void Start();
  // Resumes the innermost awaited task if its wait is over. Returns false once finished.
  bool Step(double gameTime, int64_t frame);

 private:
  Handle mHandle;
};

struct Task::promise_type::ChildAwaiter {
  Task child;
  bool await_ready() noexcept { return !child.valid(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() noexcept {}
};

inline Task::promise_type::ChildAwaiter Task::promise_type::await_transform(Task&& child) {
  return ChildAwaiter{std::move(child)};
}

// Identifies a running task on its host, to stop it early.
using TaskId = uint64_t;

}  // namespace engine
