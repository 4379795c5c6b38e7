#include "server/store/sqlite_store.h"

#include "server/store/schema.h"

#include <sqlite3.h>

#include <mutex>
#include <unordered_map>

namespace server::store {
namespace {

class SqliteStore;

class SqliteTransaction : public Transaction {
 public:
  explicit SqliteTransaction(SqliteStore& store) : mStore(store) {}
  std::vector<Row> Query(std::string_view sql, const std::vector<Value>& params) override;
  std::int64_t Exec(std::string_view sql, const std::vector<Value>& params) override;
  std::int64_t LastInsertId() override;

 private:
  SqliteStore& mStore;
};

class SqliteStore : public Store {
 public:
  SqliteStore(const std::string& path, const SqliteOptions& options) {
    int rc = sqlite3_open_v2(path.c_str(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
      std::string message = mDb ? sqlite3_errmsg(mDb) : "out of memory";
      sqlite3_close(mDb);
      mDb = nullptr;
      throw StoreError("cannot open store " + path + ": " + message);
    }
    sqlite3_busy_timeout(mDb, options.busyTimeoutMs);
    sqlite3_extended_result_codes(mDb, 1);
    Script("PRAGMA journal_mode=WAL");
    Script("PRAGMA synchronous=" + std::string(options.synchronous == "FULL" ? "FULL" : "NORMAL"));
    Script("PRAGMA foreign_keys=ON");
    Migrate();
  }

  ~SqliteStore() override {
    for (auto& [sql, stmt] : mStatements) sqlite3_finalize(stmt);
    sqlite3_close(mDb);
  }

  void Transact(const std::function<void(Transaction&)>& work) override {
    std::lock_guard<std::mutex> lock(mMutex);
    Script("BEGIN IMMEDIATE");
    SqliteTransaction tx(*this);
    try {
      work(tx);
    } catch (...) {
      sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
    try {
      Script("COMMIT");
    } catch (...) {
      sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

  // Prepared statements are kept per SQL text: operations run the same few statements.
  sqlite3_stmt* Prepare(std::string_view sql) {
    std::string key(sql);
    auto it = mStatements.find(key);
    if (it != mStatements.end()) {
      sqlite3_reset(it->second);
      sqlite3_clear_bindings(it->second);
      return it->second;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(mDb, key.c_str(), static_cast<int>(key.size()), &stmt, nullptr) != SQLITE_OK) {
      throw StoreError(std::string("prepare failed: ") + sqlite3_errmsg(mDb) + " in " + key);
    }
    mStatements.emplace(std::move(key), stmt);
    return stmt;
  }

  std::vector<Row> Run(std::string_view sql, const std::vector<Value>& params) {
    sqlite3_stmt* stmt = Prepare(sql);
    for (std::size_t i = 0; i < params.size(); ++i) {
      int at = static_cast<int>(i + 1);
      const Value& v = params[i];
      if (const auto* n = std::get_if<std::int64_t>(&v)) {
        sqlite3_bind_int64(stmt, at, *n);
      } else if (const auto* s = std::get_if<std::string>(&v)) {
        sqlite3_bind_text(stmt, at, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
      } else {
        sqlite3_bind_null(stmt, at);
      }
    }
    std::vector<Row> rows;
    for (;;) {
      int rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) {
        std::string message = sqlite3_errmsg(mDb);
        sqlite3_reset(stmt);
        throw StoreError("statement failed: " + message);
      }
      int columns = sqlite3_column_count(stmt);
      std::vector<Value> values;
      values.reserve(static_cast<std::size_t>(columns));
      for (int c = 0; c < columns; ++c) {
        switch (sqlite3_column_type(stmt, c)) {
          case SQLITE_NULL: values.emplace_back(std::monostate{}); break;
          case SQLITE_INTEGER: values.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(stmt, c))); break;
          default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            values.emplace_back(std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))));
          }
        }
      }
      rows.emplace_back(std::move(values));
    }
    sqlite3_reset(stmt);
    return rows;
  }

  std::int64_t Changes() { return sqlite3_changes64(mDb); }
  std::int64_t LastId() { return sqlite3_last_insert_rowid(mDb); }

 private:
  void Script(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(mDb, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      std::string message = error ? error : "unknown error";
      sqlite3_free(error);
      throw StoreError("store: " + message + " in " + sql.substr(0, 60));
    }
  }

  void Migrate() {
    std::lock_guard<std::mutex> lock(mMutex);
    Script("BEGIN IMMEDIATE");
    try {
      Script("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
      std::vector<Row> rows = Run("SELECT version FROM schema_version", {});
      std::int64_t version = rows.empty() ? 0 : rows.front().Int(0);
      if (rows.empty()) Run("INSERT INTO schema_version (version) VALUES (0)", {});
      const auto& migrations = SqliteMigrations();
      if (version > static_cast<std::int64_t>(migrations.size())) {
        throw StoreError("store schema is newer than this server (version " + std::to_string(version) + ")");
      }
      for (std::size_t i = static_cast<std::size_t>(version); i < migrations.size(); ++i) {
        Script(std::string(migrations[i]));
        Run("UPDATE schema_version SET version = ?", {static_cast<std::int64_t>(i + 1)});
      }
      Script("COMMIT");
    } catch (...) {
      sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

  sqlite3* mDb = nullptr;
  std::mutex mMutex;
  std::unordered_map<std::string, sqlite3_stmt*> mStatements;
};

std::vector<Row> SqliteTransaction::Query(std::string_view sql, const std::vector<Value>& params) {
  return mStore.Run(sql, params);
}

std::int64_t SqliteTransaction::Exec(std::string_view sql, const std::vector<Value>& params) {
  mStore.Run(sql, params);
  return mStore.Changes();
}

std::int64_t SqliteTransaction::LastInsertId() { return mStore.LastId(); }

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& path, const SqliteOptions& options) {
  return std::make_unique<SqliteStore>(path, options);
}

}  // namespace server::store
