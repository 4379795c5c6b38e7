#pragma once
// The clock-driven jobs: lucky-number periods (close, draw, open the next) and piece draws,
// checked every second on a thread of their own, by the one instance that leads them.

#include "server/clock.h"
#include "server/settings.h"
#include "server/store/store.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace server::economy {

// Runs every due job once, each in its own transaction; what fails is logged and retried on
// the next tick.
void RunDueJobs(store::Store& store, const Settings& settings, std::int64_t now);

class Scheduler {
 public:
  Scheduler(store::Store& store, const Settings& settings, const Clock& clock)
      : mStore(store), mSettings(settings), mClock(clock) {}
  ~Scheduler() { Stop(); }

  void Start();
  void Stop();

 private:
  store::Store& mStore;
  const Settings& mSettings;
  const Clock& mClock;
  std::mutex mMutex;
  std::condition_variable mWake;
  bool mStopping = false;
  bool mLeading = false;
  std::thread mThread;
};

}  // namespace server::economy
