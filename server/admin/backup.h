#pragma once
// "admin backup FILE" and "admin restore FILE" for the SQLite store. A backup is SQLite's
// online backup of the live file: one read transaction, so it is one consistent moment of the
// store while the server goes on writing (WAL readers never block the writer). A restore
// checks the copy and brings it into an empty data folder, migrated to this server's schema.

#include "server/settings.h"

#include <string>

namespace server::admin {

// Copies the store of `dataDir` into `file` (which must not exist yet; made owner-only).
// Returns a one-line summary; throws std::runtime_error on failure, leaving no `file`.
std::string BackupStore(const std::string& dataDir, const std::string& file);

// Puts the store in `file` into `dataDir`, which must be empty or missing. Refuses a file
// that is not a sound store of this server (damaged, newer schema, balances off the ledger).
std::string RestoreStore(const std::string& file, const std::string& dataDir, const Settings& settings);

}  // namespace server::admin
