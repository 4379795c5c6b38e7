#pragma once
// Copies SQLite's write-ahead log back into the database file on a thread and connection of
// its own. Left to the writer (SQLite's default), every thousandth page a commit stops to copy
// and sync the log while every other write waits, for tens of milliseconds on a busy disk. Here
// the writer only says how long the log is after each commit; this thread copies it meanwhile,
// each time `backgroundFrames` more pages have come since its last copy: one copy per commit
// wrote the same few pages (the ends of the trees every write touches) into the file, and
// synced both files, again and again.
// The log starts again from the top only when it was copied whole before a write begins, which
// a writer that never pauses would not allow: past `writerFrames` the writer copies the little
// that is left itself.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

typedef struct sqlite3 sqlite3;

namespace server::store {

class WalCheckpointer {
 public:
  // `writer` is the connection that commits; this takes over its automatic checkpoints.
  WalCheckpointer(const std::string& path, sqlite3* writer, int busyTimeoutMs, int backgroundFrames = 1000,
                  int writerFrames = 16000);
  // Stops the thread; the writer goes back to SQLite's own checkpoints.
  ~WalCheckpointer();
  WalCheckpointer(const WalCheckpointer&) = delete;
  WalCheckpointer& operator=(const WalCheckpointer&) = delete;

 private:
  static int AfterCommit(void* self, sqlite3* db, const char* schema, int frames);
  void Loop();

  sqlite3* mWriter;
  sqlite3* mOwn = nullptr;
  const int mBackgroundFrames;
  const int mWriterFrames;
  std::atomic<int> mCopiedTo{0};  // pages of the log this thread had copied at its last copy
  std::mutex mCopying;  // held by whichever of the two is copying the log
  std::mutex mMutex;
  std::condition_variable mWake;
  bool mWanted = false;
  bool mStopping = false;
  std::thread mThread;
};

}  // namespace server::store
