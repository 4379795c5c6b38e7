/*
 * Keeps the store in one SQLite file, with a single connection for writing and a pool of read-only
 * ones. Writes pass through the group commit, which drives the writer connection with savepoints
 * inside a shared transaction; reads borrow a pooled connection and run in a transaction of their
 * own. Write-ahead logging lets both go on side by side. Every connection caches its prepared
 * statements and has no lock of its own, so it must serve one thread at a time. Migration has to
 * finish before groups or the checkpointer touch the writer.
 */
#include "server/store/sqlite_store.h"

#include "server/store/connection_pool.h"
#include "server/store/group_commit.h"
#include "server/store/schema.h"
#include "server/store/wal_checkpointer.h"

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace server::store {
namespace {

// One SQLite connection with its prepared statements; used by one transaction at a time.
class Connection {
 public:
  // NOMUTEX turns off SQLite's own locking of the connection, so callers must not share it between
  // threads at the same moment.
  Connection(const std::string& path, const SqliteOptions& options, bool readOnly) {
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(path.c_str(), &mDb, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      // A failed open usually still yields a handle, which carries the message and must be closed;
      // it is null when memory ran out.
      std::string message = mDb ? sqlite3_errmsg(mDb) : "out of memory";
      sqlite3_close(mDb);
      mDb = nullptr;
      throw StoreError("cannot open store " + path + ": " + message);
    }
    sqlite3_busy_timeout(mDb, options.busyTimeoutMs);
    sqlite3_extended_result_codes(mDb, 1);
    if (!readOnly) {
      Script("PRAGMA journal_mode=WAL");
      // Anything but FULL means NORMAL, where a power cut can lose the latest commits but does not
      // corrupt the file.
      Script("PRAGMA synchronous=" + std::string(options.synchronous == "FULL" ? "FULL" : "NORMAL"));
    }
    Script("PRAGMA foreign_keys=ON");
    // A negative size counts KiB rather than pages: a setting of 0 becomes -1024, which is 1 MiB.
    Script("PRAGMA cache_size=-" + std::to_string(std::max<std::int64_t>(options.cacheKib, 1024)));
    // Zero turns memory mapping off; a negative number would bring back SQLite's default, hence
    // the lower bound.
    Script("PRAGMA mmap_size=" + std::to_string(std::max<std::int64_t>(options.mmapBytes, 0)));
  }

  ~Connection() {
    // Statements go first, because sqlite3_close refuses to close a connection that still has
    // some.
    for (auto& [sql, stmt] : mStatements) sqlite3_finalize(stmt);
    sqlite3_close(mDb);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void Script(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(mDb, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      std::string message = error ? error : "unknown error";
      sqlite3_free(error);
      throw StoreError("store: " + message + " in " + sql.substr(0, 60));
    }
  }

  // The result is ignored: SQLite may have rolled back by itself, and then this fails harmlessly
  // while the caller's exception goes on.
  void Rollback() { sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr); }

  // Runs `work` between `begin` and COMMIT; rolls back and rethrows when anything throws.
  void InTransaction(const char* begin, const std::function<void(Transaction&)>& work);

  // Runs one statement to its end and copies all its rows, so it is reset before returning and no
  // open cursor holds up the COMMIT.
  std::vector<Row> Run(std::string_view sql, const std::vector<Value>& params) {
    sqlite3_stmt* stmt = Prepare(sql);
    for (std::size_t i = 0; i < params.size(); ++i) {
      int at = static_cast<int>(i + 1);
      const Value& v = params[i];
      if (const auto* n = std::get_if<std::int64_t>(&v)) {
        sqlite3_bind_int64(stmt, at, *n);
      } else if (const auto* s = std::get_if<std::string>(&v)) {
        // SQLite takes its own copy, since the binding stays on the cached statement after
        // `params` is gone.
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
        // Extended codes keep the basic code in the low byte: 1032 & 0xff is 8, SQLITE_READONLY.
        if ((rc & 0xff) == SQLITE_READONLY) throw ReadOnlyError("write in a read-only transaction: " + message);
        throw StoreError("statement failed: " + message);
      }
      int columns = sqlite3_column_count(stmt);
      std::vector<Value> values;
      values.reserve(static_cast<std::size_t>(columns));
      for (int c = 0; c < columns; ++c) {
        switch (sqlite3_column_type(stmt, c)) {
          case SQLITE_NULL: values.emplace_back(std::monostate{}); break;
          case SQLITE_INTEGER: values.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(stmt, c))); break;
          // Floating-point numbers and blobs come back as strings too; the explicit length keeps
          // embedded zero bytes.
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
  // Autocommit is off between BEGIN and COMMIT, and comes back on when SQLite itself rolls back
  // the transaction.
  bool InTransaction() { return sqlite3_get_autocommit(mDb) == 0; }
  sqlite3* Handle() { return mDb; }
  std::int64_t LastId() { return sqlite3_last_insert_rowid(mDb); }

 private:
  // Prepared statements are kept per SQL text: operations run the same few statements.
  sqlite3_stmt* Prepare(std::string_view sql) {
    // Entries stay until the connection closes, so values belong in parameters; written into the
    // SQL, each would add another statement.
    std::string key(sql);
    auto it = mStatements.find(key);
    if (it != mStatements.end()) {
      sqlite3_reset(it->second);
      // Resetting keeps old bindings, so a parameter left out this time would otherwise reuse its
      // previous value.
      sqlite3_clear_bindings(it->second);
      return it->second;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(mDb, key.c_str(), static_cast<int>(key.size()), &stmt, nullptr) != SQLITE_OK) {
      std::string message = sqlite3_errmsg(mDb);
      if ((sqlite3_errcode(mDb) & 0xff) == SQLITE_READONLY) throw ReadOnlyError("write in a read-only transaction");
      throw StoreError("prepare failed: " + message + " in " + key);
    }
    mStatements.emplace(std::move(key), stmt);
    return stmt;
  }

  sqlite3* mDb = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> mStatements;
};

class SqliteTransaction : public Transaction {
 public:
  explicit SqliteTransaction(Connection& connection) : mConnection(connection) {}
  std::vector<Row> Query(std::string_view sql, const std::vector<Value>& params) override {
    return mConnection.Run(sql, params);
  }
  std::int64_t Exec(std::string_view sql, const std::vector<Value>& params) override {
    mConnection.Run(sql, params);
    // SQLite counts the latest INSERT, UPDATE or DELETE; other statements leave the earlier count
    // standing.
    return mConnection.Changes();
  }
  std::int64_t LastInsertId() override { return mConnection.LastId(); }

 private:
  Connection& mConnection;
};

void Connection::InTransaction(const char* begin, const std::function<void(Transaction&)>& work) {
  // Prepared once like every statement: parsing BEGIN and COMMIT anew cost a read a tenth of its time.
  Run(begin, {});
  SqliteTransaction tx(*this);
  try {
    work(tx);
    // Inside the try because a failed COMMIT can leave the transaction open, and this connection
    // will be used again.
    Run("COMMIT", {});
  } catch (...) {
    Rollback();
    throw;
  }
}

// The writer connection as the group commit drives it; its statements stay prepared.
class WriterStatements : public GroupConnection {
 public:
  explicit WriterStatements(Connection& connection) : mConnection(connection), mTx(connection) {}
  // Takes the write lock at once, so waiting for another writer happens here and not halfway
  // through an operation.
  void Begin() override { mConnection.Run("BEGIN IMMEDIATE", {}); }
  void Commit() override { mConnection.Run("COMMIT", {}); }
  void Rollback() override { mConnection.Rollback(); }
  void Savepoint() override { mConnection.Run("SAVEPOINT operation", {}); }
  void ReleaseSavepoint() override { mConnection.Run("RELEASE operation", {}); }
  void RollbackToSavepoint() override {
    // ROLLBACK TO undoes the changes but leaves the savepoint open; the RELEASE removes it before
    // the next operation opens one of the same name.
    mConnection.Run("ROLLBACK TO operation", {});
    mConnection.Run("RELEASE operation", {});
  }
  bool InTransaction() override { return mConnection.InTransaction(); }
  Transaction& Tx() override { return mTx; }

 private:
  Connection& mConnection;
  SqliteTransaction mTx;
};

class SqliteStore : public Store {
 public:
  // With no reader count given, 8 hardware threads make 16 readers; an unknown count, reported as
  // 0, makes 2.
  SqliteStore(const std::string& path, const SqliteOptions& options)
      : mPath(path),
        mOptions(options),
        mWriter(path, options, false),
        mReaders(options.readers > 0 ? options.readers
                                     : 2 * static_cast<int>(std::max(1u, std::thread::hardware_concurrency())),
                 [this] { return std::make_unique<Connection>(mPath, mOptions, true); }) {
    Migrate();
    mCheckpointer.emplace(mPath, mWriter.Handle(), mOptions.busyTimeoutMs, mOptions.checkpointFrames,
                          mOptions.writerCheckpointFrames);
  }

  void Transact(const std::function<void(Transaction&)>& work) override { mGroups.Run(work); }
  void TransactThen(std::function<void(Transaction&)> work, Done done) override {
    mGroups.Submit(std::move(work), std::move(done));
  }

  void Read(const std::function<void(Transaction&)>& work) override {
    auto reader = mReaders.Take();
    // A plain BEGIN takes no lock yet: the snapshot is fixed by the first statement that reads.
    reader->InTransaction("BEGIN", work);
  }

 private:
  // Before any group: nothing else uses the writer yet.
  void Migrate() {
    mWriter.InTransaction("BEGIN IMMEDIATE", [this](Transaction& tx) {
      // Scripts hold several statements, which a prepared statement cannot; Script runs on the
      // same connection, so they stay inside this transaction.
      ApplyMigrations(tx, [this](std::string_view script) { mWriter.Script(std::string(script)); });
    });
  }

  std::string mPath;
  SqliteOptions mOptions;
  // Members are destroyed in reverse order, so the writer must stay declared before the
  // statements, checkpointer and groups that use it.
  Connection mWriter;
  WriterStatements mWriterStatements{mWriter};
  ConnectionPool<Connection> mReaders;
  std::optional<WalCheckpointer> mCheckpointer;  // after the writer: gives its checkpoints back before it closes
  GroupCommit mGroups{mWriterStatements};
};

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& path, const SqliteOptions& options) {
  return std::make_unique<SqliteStore>(path, options);
}

}  // namespace server::store
