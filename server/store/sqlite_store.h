#pragma once
// The embedded store: one SQLite file in write-ahead-log mode, migrated on open. One writer
// connection, driven by a thread of its own that commits the write operations waiting in groups
// (group_commit.h), and a pool of read-only connections, so reads run in parallel on their own
// snapshots and never wait for the writer.

#include "server/store/store.h"

#include <cstdint>
#include <memory>
#include <string>

namespace server::store {

struct SqliteOptions {
  std::string synchronous = "NORMAL";  // NORMAL survives a crash of the process; FULL also power loss
  int busyTimeoutMs = 5000;            // another process (the admin command) may hold the lock
  int readers = 0;                     // read-only connections at most; 0: two per core
  std::int64_t cacheKib = 64 * 1024;   // page cache of each connection
  std::int64_t mmapBytes = std::int64_t{4} << 30;  // file mapped for reads: one copy in the OS cache for all readers
  int checkpointFrames = 1000;         // log pages past which a thread of its own copies the log back
  int writerCheckpointFrames = 16000;  // past this the writer copies the rest itself (wal_checkpointer.h)
};

// Opens (creating when missing) the store at `path` and brings its schema up to date.
// Throws StoreError when the file cannot be opened or migrated.
std::unique_ptr<Store> OpenSqliteStore(const std::string& path, const SqliteOptions& options = {});

}  // namespace server::store
