#pragma once
// Write operations of one connection, committed in groups. The first caller to find the
// connection free leads: it takes every operation waiting (its own among them), runs each
// inside a savepoint of one transaction and commits them together, then wakes their callers;
// a caller whose operation came too late for that group leads the next. To a caller it is still
// one transaction per operation: an operation that throws leaves nothing behind (its savepoint
// is rolled back) and does not touch the others of its group, and Run returns only once the
// group's commit is done. One commit for many operations, and no lock handed from one waiting
// thread to the next one at a time: on busy cores each hand-over costs a wake-up.
// Submit is the same without the wait: the caller goes on with other work, and whoever commits
// the group says how it ended. The leader goes on leading while operations are waiting, so
// nothing submitted is left without someone to run it.

#include "server/store/store.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>

namespace server::store {

// The statements a group needs from its connection.
class GroupConnection {
 public:
  virtual ~GroupConnection() = default;
  virtual void Begin() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  virtual void Savepoint() = 0;
  virtual void ReleaseSavepoint() = 0;
  virtual void RollbackToSavepoint() = 0;  // and releases it
  // False once the engine has rolled back the whole transaction on its own (some I/O and
  // memory failures do so), taking the operations already run in it along.
  virtual bool InTransaction() = 0;
  virtual Transaction& Tx() = 0;
};

class GroupCommit {
 public:
  explicit GroupCommit(GroupConnection& connection, int maxGroup = 128);
  GroupCommit(const GroupCommit&) = delete;
  GroupCommit& operator=(const GroupCommit&) = delete;

  // Runs `work` in a group (on this thread or another caller's); returns once it is committed,
  // rethrows what it threw (or why its group could not be committed).
  void Run(const std::function<void(Transaction&)>& work);

  // Queues `work` and returns at once, or after running it when the connection was free.
  // `done` gets what it threw (null once it is committed), on the thread that committed its
  // group; it must be short and must not throw.
  using Done = std::function<void(std::exception_ptr)>;
  void Submit(std::function<void(Transaction&)> work, Done done);

 private:
  struct Pending {
    const std::function<void(Transaction&)>* work = nullptr;
    std::exception_ptr error;
    bool done = false;
    // Submitted: owned here, and told through `then` instead of a waiting caller.
    std::function<void(Transaction&)> ownWork;
    Done then;
  };

  // Runs groups while operations are waiting; the lock is held on entry and on return.
  void Lead(std::unique_lock<std::mutex>& lock);
  void RunGroup(const std::deque<Pending*>& group);

  GroupConnection& mConnection;
  const std::size_t mMaxGroup;
  std::mutex mMutex;
  std::condition_variable mDone;  // a group is finished: its callers return, one of the others leads
  std::deque<Pending*> mQueue;
  bool mLeading = false;
};

}  // namespace server::store
