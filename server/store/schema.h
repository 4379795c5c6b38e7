#pragma once
// Schema migrations of the SQLite store, applied in order; the store records the last one.

#include <string_view>
#include <vector>

namespace server::store {

// Migration n (1-based) is element n - 1; each is one SQL script.
const std::vector<std::string_view>& SqliteMigrations();

// How many there are: the schema version of an up-to-date store.
inline std::size_t SqliteMigrationCount() { return SqliteMigrations().size(); }

}  // namespace server::store
