/*
 * Passes work to a store that may open late or be closed again, and times it. Transact,
 * TransactThen and Read wait up to the limit for Open and refuse with 503 if no store came; Peek
 * and LeadsPeriodicWork look once, and neither is timed. The mutex guards the pointer, not the
 * work, so a pointer taken from the gate is valid only until Close.
 */
#include "server/monitor/store_gate.h"

#include "server/api_error.h"

namespace server::monitor {

StoreGate::StoreGate(Metrics& metrics, std::chrono::milliseconds waitLimit) : mMetrics(metrics), mWaitLimit(waitLimit) {}

void StoreGate::Open(std::unique_ptr<store::Store> store) {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mStore = std::move(store);
  }
  mOpened.notify_all();
}

void StoreGate::Close() {
  std::unique_ptr<store::Store> closing;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // Moving the store out lets its destructor run after the lock is released, so a slow close
    // does not block IsOpen or Wait.
    closing = std::move(mStore);
  }
}

bool StoreGate::IsOpen() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mStore != nullptr;
}

store::Store* StoreGate::Wait() {
  std::unique_lock<std::mutex> lock(mMutex);
  // Returns at once if a store is already there; after a timeout the pointer is still null, which
  // tells the caller.
  mOpened.wait_for(lock, mWaitLimit, [this] { return mStore != nullptr; });
  return mStore.get();
}

void StoreGate::Transact(const std::function<void(store::Transaction&)>& work) {
  Timed([&](store::Store& store) { store.Transact(work); });
}

void StoreGate::TransactThen(std::function<void(store::Transaction&)> work, Done done) {
  store::Store* store = Wait();
  if (!store) {
    // Reports through `done` instead of throwing, on the calling thread.
    done(std::make_exception_ptr(ApiError(503, codes::kNotReady)));
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  // The callback uses this gate's metrics, so the gate must outlive pending transactions.
  store->TransactThen(std::move(work), [this, start, done = std::move(done)](std::exception_ptr error) {
    mMetrics.StoreTransaction(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), !error);
    done(error);
  });
}

void StoreGate::Read(const std::function<void(store::Transaction&)>& work) {
  Timed([&](store::Store& store) { store.Read(work); });
}

bool StoreGate::LeadsPeriodicWork() {
  store::Store* store = nullptr;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    store = mStore.get();
  }
  return store && store->LeadsPeriodicWork();
}

void StoreGate::Timed(const std::function<void(store::Store&)>& run) {
  store::Store* store = Wait();
  if (!store) Refuse(codes::kNotReady, 503);
  auto start = std::chrono::steady_clock::now();
  auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  try {
    run(*store);
  } catch (...) {
    // A failed Read is counted as a rollback too.
    mMetrics.StoreTransaction(seconds(), false);
    throw;
  }
  mMetrics.StoreTransaction(seconds(), true);
}

bool StoreGate::Peek(const std::function<void(store::Transaction&)>& work) {
  store::Store* store = nullptr;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    store = mStore.get();
  }
  if (!store) return false;
  try {
    store->Read(work);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace server::monitor
