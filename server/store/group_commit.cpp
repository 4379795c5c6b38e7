/*
 * Lets transactions that arrive together share one commit. Run and Submit queue a Pending under
 * mMutex; a caller that finds nobody leading leads, running groups of up to mMaxGroup on its own
 * thread until the queue is empty, other callers' work included. The mutex is free while the
 * database works and while callbacks run. Run waits for its result; Submit's caller hears through
 * `done`, after the commit or failure.
 */
#include "server/store/group_commit.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace server::store {

GroupCommit::GroupCommit(GroupConnection& connection, int maxGroup)
    : mConnection(connection), mMaxGroup(static_cast<std::size_t>(std::max(1, maxGroup))) {}

void GroupCommit::Run(const std::function<void(Transaction&)>& work) {
  Pending pending;
  pending.work = &work;
  std::unique_lock<std::mutex> lock(mMutex);
  mQueue.push_back(&pending);
  // The queue holds the address of a local, so Run must not return before `done` is set.
  while (!pending.done) {
    if (mLeading) {
      mDone.wait(lock);
      continue;
    }
    Lead(lock);
  }
  if (pending.error) std::rethrow_exception(pending.error);
}

void GroupCommit::Submit(std::function<void(Transaction&)> work, Done done) {
  auto pending = std::make_unique<Pending>();
  pending->ownWork = std::move(work);
  pending->work = &pending->ownWork;
  pending->then = std::move(done);
  std::unique_lock<std::mutex> lock(mMutex);
  // The queue now owns the object through a raw pointer; Lead takes it back into a unique_ptr.
  mQueue.push_back(pending.release());
  if (!mLeading) Lead(lock);
}

void GroupCommit::Lead(std::unique_lock<std::mutex>& lock) {
  mLeading = true;
  while (!mQueue.empty()) {
    std::deque<Pending*> group;
    while (!mQueue.empty() && group.size() < mMaxGroup) {
      group.push_back(mQueue.front());
      mQueue.pop_front();
    }
    lock.unlock();
    try {
      RunGroup(group);
    } catch (...) {  // out of memory: nothing of the group counts as committed
      mConnection.Rollback();
      for (Pending* p : group) p->error = std::current_exception();
    }
    std::vector<std::unique_ptr<Pending>> submitted;
    lock.lock();
    for (Pending* p : group) {
      if (p->then) {
        submitted.emplace_back(p);
      } else {
        // Once the lock is released, Run may return and its Pending is gone, so it must not be
        // touched after this.
        p->done = true;
      }
    }
    mDone.notify_all();
    if (submitted.empty()) continue;
    lock.unlock();
    // mLeading is still true here: a callback that calls Submit only queues, and the outer loop
    // picks that up. One that calls Run would wait for its own thread.
    for (auto& p : submitted) {
      try {
        p->then(p->error);
      } catch (...) {  // a broken `done` must not stop the others from hearing of theirs
      }
    }
    submitted.clear();
    lock.lock();
  }
  mLeading = false;
}

void GroupCommit::RunGroup(const std::deque<Pending*>& group) {
  std::vector<Pending*> kept;  // run and kept in the open transaction, not committed yet
  bool open = false;
  // The open transaction is gone: what was kept in it is gone too.
  auto lose = [&](const std::exception_ptr& why) {
    for (Pending* p : kept) p->error = why;
    kept.clear();
    open = false;
  };
  // If B of A, B, C throws, its savepoint is undone and A and C still commit. If the whole
  // transaction is lost, A fails too and C begins a new one.
  for (Pending* p : group) {
    try {
      if (!open) {
        mConnection.Begin();
        open = true;
      }
      mConnection.Savepoint();
    } catch (...) {
      p->error = std::current_exception();
      if (open) {
        mConnection.Rollback();
        lose(p->error);
      }
      continue;
    }
    try {
      (*p->work)(mConnection.Tx());
      mConnection.ReleaseSavepoint();
      kept.push_back(p);
    } catch (...) {
      p->error = std::current_exception();
      bool undone = false;
      if (mConnection.InTransaction()) {
        try {
          mConnection.RollbackToSavepoint();
          undone = true;
        } catch (...) {
        }
      }
      if (!undone) {
        mConnection.Rollback();
        lose(std::make_exception_ptr(StoreError("store: rolled back with an operation that failed beside it")));
      }
    }
  }
  if (!open) return;
  try {
    mConnection.Commit();
  } catch (...) {
    mConnection.Rollback();
    lose(std::current_exception());
  }
}

}  // namespace server::store
