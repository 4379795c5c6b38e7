#pragma once
// The store past one machine: PostgreSQL through libpq, with the same migrations as SQLite
// (translated to PostgreSQL's types), one SERIALIZABLE transaction per operation (retried
// whole when PostgreSQL reports a conflict), read-only operations on REPEATABLE READ READ ONLY
// snapshots, and periodic work led by one instance at a time under an advisory lock.

#include "server/store/store.h"

#include <memory>
#include <string>

namespace server::store {

struct PostgresOptions {
  std::string conninfo;  // a libpq connection string ("host=/run/pg dbname=woodspin")
  int connections = 0;   // pooled connections at most; 0: two per core
  int conflictRetries = 30;  // a serialization conflict or deadlock runs the operation again
};

// Connects, and brings the schema up to date (one instance at a time). Throws StoreError when
// PostgreSQL cannot be reached or migrated.
std::unique_ptr<Store> OpenPostgresStore(const PostgresOptions& options);

// A SQLite migration in PostgreSQL's words: 64-bit integers, identity columns for
// AUTOINCREMENT keys.
std::string PostgresMigration(std::string_view sqliteScript);

// "?" placeholders as $1, $2, ... (outside quoted texts).
std::string NumberedPlaceholders(std::string_view sql);

}  // namespace server::store
