#pragma once
// The store as the HTTP layer and the jobs see it. The server listens before its store is open
// (so health checks can tell "alive" from "ready"); a request that arrives meanwhile waits for
// the store a bounded time, then is refused with 503 "SERVER.NOT.READY". Every transaction's
// time and outcome goes to the metrics.

#include "server/monitor/metrics.h"
#include "server/store/store.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace server::monitor {

class StoreGate : public store::Store {
 public:
  explicit StoreGate(Metrics& metrics, std::chrono::milliseconds waitLimit = std::chrono::seconds(5));

  // The opened, migrated store: ready from now on.
  void Open(std::unique_ptr<store::Store> store);
  // Closes the store (after everyone using it has stopped).
  void Close();
  bool IsOpen() const;

  void Transact(const std::function<void(store::Transaction&)>& work) override;
  void TransactThen(std::function<void(store::Transaction&)> work, Done done) override;
  void Read(const std::function<void(store::Transaction&)>& work) override;
  bool LeadsPeriodicWork() override;

  // Reads now if the store is open, untimed and without waiting (health checks and /metrics,
  // which must not move the store's own figures). False when closed or it threw.
  bool Peek(const std::function<void(store::Transaction&)>& work);

 private:
  store::Store* Wait();
  // Runs `run` on the open store (waiting for it), timing it as one transaction.
  void Timed(const std::function<void(store::Store&)>& run);

  Metrics& mMetrics;
  const std::chrono::milliseconds mWaitLimit;
  mutable std::mutex mMutex;
  std::condition_variable mOpened;
  std::unique_ptr<store::Store> mStore;
};

}  // namespace server::monitor
