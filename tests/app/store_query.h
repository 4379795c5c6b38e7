#pragma once
// One number read from the real server's SQLite store, as an operator would query it: the end
// to end tests compare what the screens showed with what the server holds.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace apptest {

// The first column of the first row, or -1 when the store or the row cannot be read.
inline int64_t StoreQuery(const std::filesystem::path& store, const std::string& sql) {
  sqlite3* db = nullptr;
  int64_t out = -1;
  if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      out = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out;
}

}  // namespace apptest
