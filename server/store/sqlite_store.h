#pragma once
// The embedded store: one SQLite file in write-ahead-log mode, migrated on open.

#include "server/store/store.h"

#include <memory>
#include <string>

namespace server::store {

struct SqliteOptions {
  std::string synchronous = "NORMAL";  // NORMAL survives a crash of the process; FULL also power loss
  int busyTimeoutMs = 5000;            // another process (the admin command) may hold the lock
};

// Opens (creating when missing) the store at `path` and brings its schema up to date.
// Throws StoreError when the file cannot be opened or migrated.
std::unique_ptr<Store> OpenSqliteStore(const std::string& path, const SqliteOptions& options = {});

}  // namespace server::store
