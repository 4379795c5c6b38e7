#pragma once
// At most a fixed number of database connections of one kind, opened when first needed and
// kept for the next operation; a caller waits while all of them are in use. The SQLite store
// keeps its read-only connections in one, the PostgreSQL store all of its connections.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace server::store {

template <typename Connection>
class ConnectionPool {
 public:
  using Opener = std::function<std::unique_ptr<Connection>()>;
  using Check = std::function<bool(Connection&)>;

  // `healthy` says whether a connection given back may be used again (default: always).
  ConnectionPool(int limit, Opener open, Check healthy = {})
      : mLimit(limit > 0 ? limit : 1), mOpenOne(std::move(open)), mHealthy(std::move(healthy)) {}

  // A connection taken from the pool for as long as this lives.
  class Lease {
   public:
    Lease(ConnectionPool& pool, std::unique_ptr<Connection> connection)
        : mPool(pool), mConnection(std::move(connection)) {}
    ~Lease() { mPool.GiveBack(std::move(mConnection)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Connection& operator*() { return *mConnection; }
    Connection* operator->() { return mConnection.get(); }

   private:
    ConnectionPool& mPool;
    std::unique_ptr<Connection> mConnection;
  };

  // An idle connection, or a new one while fewer than the limit are open; waits otherwise.
  // Throws what opening throws (and the slot stays free).
  Lease Take() {
    std::unique_lock<std::mutex> lock(mMutex);
    mFree.wait(lock, [this] { return !mIdle.empty() || mOpen < mLimit; });
    if (!mIdle.empty()) {
      std::unique_ptr<Connection> connection = std::move(mIdle.back());
      mIdle.pop_back();
      return Lease(*this, std::move(connection));
    }
    ++mOpen;
    lock.unlock();
    try {
      return Lease(*this, mOpenOne());
    } catch (...) {
      lock.lock();
      --mOpen;
      mFree.notify_one();
      throw;
    }
  }

 private:
  // A broken connection is dropped; the next Take opens a fresh one.
  void GiveBack(std::unique_ptr<Connection> connection) {
    const bool keep = connection && (!mHealthy || mHealthy(*connection));
    {
      std::lock_guard<std::mutex> lock(mMutex);
      if (keep) {
        mIdle.push_back(std::move(connection));
      } else {
        --mOpen;
      }
    }
    mFree.notify_one();
  }

  const int mLimit;
  Opener mOpenOne;
  Check mHealthy;
  std::mutex mMutex;
  std::condition_variable mFree;
  std::vector<std::unique_ptr<Connection>> mIdle;
  int mOpen = 0;
};

}  // namespace server::store
