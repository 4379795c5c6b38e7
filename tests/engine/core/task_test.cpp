/*
 * Covers coroutine tasks hosted by a component: they run at once up to their first wait, the frame
 * loop resumes them, and they end with their host. Tasks report through pointers to test locals,
 * which must outlive the frames being run. Expected frame numbers follow from headless frames of
 * 1/60 s.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

struct Host : Component {};

class TaskTest : public enginetest::EngineTest {
 protected:
  // Keeps the node in the fixture so that a test can switch it off or destroy it while its task is
  // waiting.
  Host* MakeHost(const std::string& name = "Host") {
    node = Node::Create(name);
    return node->AddComponent<Host>();
  }
  NodePtr node;
};

Task WaitThenMark(float seconds, int64_t* resumedAtFrame) {
  co_await WaitSeconds{seconds};
  *resumedAtFrame = FrameLoop::Current().frameCount();
}

TEST_F(TaskTest, WaitSecondsResumesOnTheFirstFrameAtOrPastTheTime) {
  struct Case {
    float seconds;
    int64_t frame;
  };
  // Seconds times 60 gives the frame: 1.3 x 60 = 78. A wait of zero still gives up control and
  // resumes on frame 1.
  for (Case c : {Case{0.5f, 30}, Case{1.3f, 78}, Case{0.0f, 1}, Case{3.0f, 180}}) {
    // Each case needs the frame count to start from zero again.
    Engine::Reset();
    Host* h = MakeHost();
    int64_t at = -1;
    h->StartTask(WaitThenMark(c.seconds, &at));
    loop().RunHeadlessFrames(200);
    EXPECT_EQ(at, c.frame) << "wait " << c.seconds;
  }
}

Task Steps(std::vector<std::string>* log) {
  log->push_back("begin");  // runs at StartTask, before any frame
  co_await NextFrame{};
  log->push_back("frame " + std::to_string(FrameLoop::Current().frameCount()));
  co_await NextFrame{};
  log->push_back("frame " + std::to_string(FrameLoop::Current().frameCount()));
}

TEST_F(TaskTest, RunsAtOnceUntilItsFirstWaitThenOncePerFrame) {
  std::vector<std::string> log;
  MakeHost()->StartTask(Steps(&log));
  EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
  loop().RunHeadlessFrames(5);
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "frame 1", "frame 2"}));
}

Task Inner(std::vector<std::string>* log) {
  log->push_back("inner start");
  co_await WaitSeconds{0.1f};
  log->push_back("inner end");
}

Task Outer(std::vector<std::string>* log) {
  co_await Inner(log);
  log->push_back("outer after " + std::to_string(FrameLoop::Current().frameCount()));
}

TEST_F(TaskTest, AwaitingANestedTaskWaitsForItsEnd) {
  std::vector<std::string> log;
  MakeHost()->StartTask(Outer(&log));
  EXPECT_EQ(log, (std::vector<std::string>{"inner start"}));
  loop().RunHeadlessFrames(10);
  // 0.1 s is six frames, and the outer task goes on in the same frame in which the inner one ends.
  // As a double, 0.1f lies slightly above 0.1, so an exact comparison with the clock would give
  // frame 7.
  EXPECT_EQ(log, (std::vector<std::string>{"inner start", "inner end", "outer after 6"}));
}

// Its destructor shows that the coroutine's locals were really destroyed, not just that the task
// was never resumed.
struct Flag {
  explicit Flag(bool* destroyed) : destroyed(destroyed) {}
  ~Flag() { *destroyed = true; }
  bool* destroyed;
};

Task Forever(bool* localDestroyed, int* afterWait) {
  Flag f(localDestroyed);
  co_await WaitSeconds{10};
  ++*afterWait;
}

TEST_F(TaskTest, ATaskDiesWithItsHost) {
  for (bool byDeactivation : {false, true}) {
    Engine::Reset();
    bool localDestroyed = false;
    int afterWait = 0;
    Host* h = MakeHost();
    h->StartTask(Forever(&localDestroyed, &afterWait));
    loop().RunHeadlessFrames(3);
    if (byDeactivation) node->SetActive(false);
    else node->DestroyNow();
    loop().RunHeadlessFrames(1);
    // Switching the host back on must not revive the task.
    if (byDeactivation) node->SetActive(true);
    // 700 frames are over 11 s, past the 10 s wait, so a surviving task would have counted.
    loop().RunHeadlessFrames(700);
    EXPECT_TRUE(localDestroyed);
    EXPECT_EQ(afterWait, 0) << (byDeactivation ? "deactivated" : "destroyed");
  }
}

TEST_F(TaskTest, WaitUntilChecksFromTheNextFrame) {
  bool ready = true;
  int64_t at = -1;
  // No captures on the outer lambda: they would live in the lambda object, while parameters are
  // copied into the coroutine's own frame.
  auto task = [](bool* r, int64_t* at) -> Task {
    co_await WaitUntil{[r] { return *r; }};
    *at = FrameLoop::Current().frameCount();
  };
  MakeHost()->StartTask(task(&ready, &at));
  EXPECT_EQ(at, -1);
  loop().RunHeadlessFrames(1);
  EXPECT_EQ(at, 1);
}

Task StopsOwnHost(Host* h, int* after) {
  co_await NextFrame{};
  h->node().DestroyNow();
  ++*after;  // the step that destroyed the host finishes; nothing after the next wait runs
  co_await NextFrame{};
  ++*after;
}

TEST_F(TaskTest, ATaskThatDestroysItsHostEndsCleanly) {
  int after = 0;
  Host* h = MakeHost();
  h->StartTask(StopsOwnHost(h, &after));
  loop().RunHeadlessFrames(5);
  EXPECT_EQ(after, 1);
}

}  // namespace
