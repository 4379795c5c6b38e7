#include "server/economy/scheduler.h"

#include "server/economy/lucky_number.h"
#include "server/economy/replay_guard.h"
#include "server/economy/slot_machine.h"
#include "server/log.h"

#include <functional>

namespace server::economy {
namespace {

void Job(store::Store& store, const Settings& settings, std::int64_t now, const char* name,
         const std::function<void(Context&)>& work) {
  try {
    store.Transact([&](store::Transaction& tx) {
      Context ctx{tx, settings, now};
      work(ctx);
    });
  } catch (const std::exception& e) {
    LogLine(std::string("job ") + name + " failed: " + e.what());
  }
}

}  // namespace

void RunDueJobs(store::Store& store, const Settings& settings, std::int64_t now) {
  Job(store, settings, now, "pools", [](Context& ctx) { AdvancePools(ctx); });
  Job(store, settings, now, "draws", [](Context& ctx) {
    if (int n = DrawClosedPools(ctx)) LogLine("drew " + std::to_string(n) + " lucky-number period(s)");
  });
  Job(store, settings, now, "pieces", [](Context& ctx) { RunPieceDraws(ctx); });
  Job(store, settings, now, "replay guard", [](Context& ctx) {
    ForgetPassedRequests(ctx.tx, ctx.now, ctx.settings.maxClockSkewSeconds);
  });
}

void Scheduler::Start() {
  mThread = std::thread([this] {
    std::unique_lock<std::mutex> lock(mMutex);
    while (!mStopping) {
      lock.unlock();
      // Several instances may share the store: only the one leading runs the jobs.
      bool leads = mStore.LeadsPeriodicWork();
      if (leads != mLeading) LogLine(leads ? "leading the periodic jobs" : "another instance leads the periodic jobs");
      mLeading = leads;
      if (leads) RunDueJobs(mStore, mSettings, mClock.Now());
      lock.lock();
      mWake.wait_for(lock, std::chrono::seconds(1), [this] { return mStopping; });
    }
  });
}

void Scheduler::Stop() {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mStopping = true;
  }
  mWake.notify_all();
  if (mThread.joinable()) mThread.join();
}

}  // namespace server::economy
