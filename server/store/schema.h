#pragma once
// Schema migrations of the SQLite store, applied in order; the store records the last one.

#include <functional>
#include <string_view>
#include <vector>

namespace server::store {

class Transaction;

// Migration n (1-based) is element n - 1; each is one SQL script.
const std::vector<std::string_view>& SqliteMigrations();

// How many there are: the schema version of an up-to-date store.
inline std::size_t SqliteMigrationCount() { return SqliteMigrations().size(); }

// Brings a store up to this server's schema inside `tx`: the version table is made when
// missing, a store newer than this server is refused (StoreError), and each migration it lacks
// runs through `apply` (which also runs the version table's own script), in order. Each store
// applies a script its own way: SQLite as it is, PostgreSQL translated.
void ApplyMigrations(Transaction& tx, const std::function<void(std::string_view script)>& apply);

}  // namespace server::store
