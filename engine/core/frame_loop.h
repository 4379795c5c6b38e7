#pragma once
// One frame, in this order (the only place the order is written down):
//   1. time advances (frameCount + 1, time += dt)
//   2. Input handlers         (pointer, keys, window events)
//   3. Poll handlers          (web requests, the host library's callbacks)
//   4. every-frame hooks      (OnStart once, then OnUpdate, for active components)
//   5. step-wise tasks        (resumed when their wait is over)
//   6. physics steps          (fixed 0.02 s steps from an accumulator: OnFixedUpdate, then
//                              the PhysicsStep handlers, which step the world and deliver
//                              contacts)
//   7. Layout handlers        (layout groups and size fitters)
//   8. Render handlers
//   9. EndOfFrame handlers, then queued destruction, then scene unloads that are due
// Headless runs use a fixed frame time of 1/60 s so counts in frames and steps are exact.
//
// Repeatable runs (headless, recording or replaying input) also settle between frames: the
// runner calls Settle() before each frame, and each Settle handler waits until the outside
// work it owns is over (every web request sent during a frame is answered before the next
// frame starts). Game time stands still meanwhile, so the same run gives the same frames
// however fast the server answers. Poll handlers then deliver nothing that arrived mid-frame.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/node.h"

namespace engine {

class FrameLoop {
 public:
  enum class Phase { Input, Poll, Layout, Render, EndOfFrame, PhysicsStep, Settle };
  static constexpr double kFixedStep = 0.02;
  static constexpr double kHeadlessFrameTime = 1.0 / 60.0;

  static FrameLoop& Current();

  int AddHandler(Phase phase, std::function<void()> handler);
  void RemoveHandler(int id);

  void RunFrame(double dt);
  void RunHeadlessFrames(int count);
  // Between frames of a repeatable run: runs the Settle handlers (they block).
  void Settle();
  void SetRepeatable(bool on) { mRepeatable = on; }
  bool repeatable() const { return mRepeatable; }
  // In a frame of a repeatable run: blocks until `done` says so (checked every 5 ms), game
  // time standing still as in Settle. The time is waiting, not the frame's work: the runner
  // takes it out of the frame's figures (TakeWaitedSeconds).
  void WaitInFrame(const std::function<bool()>& done);
  double TakeWaitedSeconds();

  int64_t frameCount() const { return mFrame; }
  double time() const { return mTime; }        // game seconds at this frame
  double deltaTime() const { return mDelta; }
  int64_t physicsStepCount() const { return mSteps; }
  bool inFrame() const { return mInFrame; }

  // Destruction queue and the resting place of destroyed components (freed at frame end,
  // so a hook that destroys its own node returns safely).
  void QueueDestroy(NodePtr node);
  void Bury(std::unique_ptr<Component> c);
  void Bury(NodePtr node);
  void Bury(std::shared_ptr<void> owner);

  // Quit requests (window closed, host exit): the app's loop reads this.
  void RequestQuit() { mQuit = true; }
  bool quitRequested() const { return mQuit; }

  void Clear();  // engine reset

 private:
  void RunHandlers(Phase phase);
  std::vector<Component*> ActiveComponents() const;
  void FlushDestruction();

  int64_t mFrame = 0;
  double mTime = 0, mDelta = 0, mAccumulator = 0;
  int64_t mSteps = 0;
  bool mInFrame = false;
  bool mQuit = false;
  bool mRepeatable = false;
  double mWaited = 0;  // seconds spent in WaitInFrame since the last TakeWaitedSeconds
  int mNextHandler = 1;
  std::map<int, std::pair<Phase, std::function<void()>>> mHandlers;
  std::vector<NodePtr> mDestroyQueue;
  mutable size_t mLastActiveCount = 0;  // the last walk's size, reserved for the next
  std::vector<std::unique_ptr<Component>> mGraveyard;
  std::vector<NodePtr> mNodeGraveyard;
  std::vector<std::shared_ptr<void>> mOwnerGraveyard;
};

}  // namespace engine
