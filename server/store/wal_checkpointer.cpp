#include "server/store/wal_checkpointer.h"

#include "server/store/store.h"

#include <sqlite3.h>

namespace server::store {

WalCheckpointer::WalCheckpointer(const std::string& path, sqlite3* writer, int busyTimeoutMs, int backgroundFrames,
                                 int writerFrames)
    : mWriter(writer), mBackgroundFrames(backgroundFrames), mWriterFrames(writerFrames) {
  if (sqlite3_open_v2(path.c_str(), &mOwn, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    std::string message = mOwn ? sqlite3_errmsg(mOwn) : "out of memory";
    sqlite3_close(mOwn);
    throw StoreError("cannot open store " + path + " for checkpoints: " + message);
  }
  sqlite3_busy_timeout(mOwn, busyTimeoutMs);
  // A connection closing runs a checkpoint of its own; the writer's close does the final one.
  sqlite3_db_config(mOwn, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // A connection learns that the file is in WAL mode when it first reads it; until then its
  // checkpoints do nothing.
  if (sqlite3_exec(mOwn, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::string message = sqlite3_errmsg(mOwn);
    sqlite3_close(mOwn);
    throw StoreError("store " + path + " for checkpoints: " + message);
  }
  mThread = std::thread([this] { Loop(); });
  sqlite3_wal_hook(mWriter, &WalCheckpointer::AfterCommit, this);
}

WalCheckpointer::~WalCheckpointer() {
  sqlite3_wal_autocheckpoint(mWriter, 1000);  // SQLite's default again; replaces the hook
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mStopping = true;
  }
  mWake.notify_one();
  mThread.join();
  sqlite3_close(mOwn);
}

int WalCheckpointer::AfterCommit(void* self, sqlite3* db, const char* schema, int frames) {
  auto* me = static_cast<WalCheckpointer*>(self);
  int copied = me->mCopiedTo.load();
  if (frames < copied) copied = 0;  // the log has started again from the top since
  if (frames >= me->mWriterFrames) {
    // Nothing is written while this runs, so the log is copied whole and the next write starts
    // it again from the top; what the thread copied already is not copied twice. A copy the
    // thread is making is waited for: two at once, one of them would give up.
    std::lock_guard<std::mutex> copying(me->mCopying);
    sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  } else if (frames - copied >= me->mBackgroundFrames) {
    {
      std::lock_guard<std::mutex> lock(me->mMutex);
      me->mWanted = true;
    }
    me->mWake.notify_one();
  }
  return SQLITE_OK;
}

void WalCheckpointer::Loop() {
  std::unique_lock<std::mutex> lock(mMutex);
  for (;;) {
    mWake.wait(lock, [this] { return mStopping || mWanted; });
    if (mStopping) return;
    mWanted = false;
    lock.unlock();
    {
      // Busy (another process's checkpoint) or not: the next commit past the mark asks again.
      std::lock_guard<std::mutex> copying(mCopying);
      int log = 0, copied = 0;
      if (sqlite3_wal_checkpoint_v2(mOwn, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &copied) == SQLITE_OK) {
        mCopiedTo = copied;
      }
    }
    lock.lock();
  }
}

}  // namespace server::store
