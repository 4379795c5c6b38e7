/*
 * Makes and restores verified single-file copies of the SQLite store. BackupStore and RestoreStore
 * both go through CopyInto, which copies the pages into a partial file, runs Check on that copy,
 * syncs it and renames it to its final name. Failures travel as exceptions, and the Db wrapper
 * closes its connection as they unwind. A restore also checks the backup before copying it, and
 * opens the result through OpenDataStore as its last step.
 */
#include "server/admin/backup.h"

#include "server/key_pair.h"
#include "server/server_app.h"
#include "server/store/schema.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace server::admin {
namespace {

namespace fs = std::filesystem;

// Owns one SQLite connection for the length of a scope. Copying is deleted because two owners
// would close the same handle twice.
class Db {
 public:
  Db(const std::string& path, int flags) {
    if (sqlite3_open_v2(path.c_str(), &mDb, flags, nullptr) != SQLITE_OK) {
      // SQLite usually hands back a handle even when opening fails, and the error text belongs to
      // it, so the text is copied before the close. The close is done by hand because a
      // constructor that throws never gets its destructor run.
      std::string message = mDb ? sqlite3_errmsg(mDb) : "out of memory";
      sqlite3_close(mDb);
      mDb = nullptr;
      throw std::runtime_error("cannot open " + path + ": " + message);
    }
    // Statements wait up to five seconds for another connection's lock before they fail as busy.
    sqlite3_busy_timeout(mDb, 5000);
  }
  ~Db() { sqlite3_close(mDb); }
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;
  sqlite3* Get() { return mDb; }

  void Exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(mDb, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      // The message is copied first because SQLite allocated the buffer, which must go back
      // through sqlite3_free before the throw.
      std::string message = error ? error : sqlite3_errmsg(mDb);
      sqlite3_free(error);
      throw std::runtime_error(message + " in " + sql);
    }
  }

  // The first column of the first row as text ("" without a row).
  std::string Text(const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(mDb, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
      throw std::runtime_error(std::string(sqlite3_errmsg(mDb)) + " in " + sql);
    }
    std::string out;
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      // The column's text lives only until the statement is finalized, so it is copied here. A
      // NULL column gives "", the same as no row.
      out = text ? text : "";
    }
    std::string message = sqlite3_errmsg(mDb);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw std::runtime_error(message + " in " + sql);
    return out;
  }
  // The leading 0 lets an empty result parse: "" becomes "0", and "42" becomes "042", still 42 in
  // base ten. It suits only values without a sign, such as counts.
  long long Number(const std::string& sql) { return std::stoll("0" + Text(sql)); }

 private:
  sqlite3* mDb = nullptr;
};

// Copies every page of `from` into `to` in one step: one read transaction on the source, so
// the copy is one moment of it, however much is written meanwhile.
void CopyPages(Db& from, Db& to) {
  // A busy or locked store is tried again from the start, up to 51 attempts with 100 ms between
  // them, so about five seconds of sleeping in all. Any other error ends the loop at once.
  for (int attempt = 0;; ++attempt) {
    sqlite3_backup* backup = sqlite3_backup_init(to.Get(), "main", from.Get(), "main");
    if (!backup) throw std::runtime_error(std::string("backup: ") + sqlite3_errmsg(to.Get()));
    int rc = sqlite3_backup_step(backup, -1);
    // Finishing comes before the result is judged, so the backup handle is released on success,
    // retry and failure alike.
    sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE) return;
    if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || attempt >= 50) {
      throw std::runtime_error(std::string("backup: ") + sqlite3_errstr(rc));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

// Also works on a directory, which can be opened read-only; CopyInto uses that to make a rename
// last.
void SyncFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  int rc = ::fsync(fd);
  ::close(fd);
  if (rc != 0) throw std::runtime_error("cannot sync " + path);
}

// Checks a store copy: sound pages, a schema this server knows, every balance the sum of its
// ledger. Returns the summary line's figures.
std::string Check(Db& db) {
  // Only the first row is read: it is "ok" for a sound file, otherwise the first problem found.
  std::string check = db.Text("PRAGMA quick_check");
  if (check != "ok") throw std::runtime_error("the copy is damaged: " + check);
  if (db.Text("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'schema_version'").empty()) {
    throw std::runtime_error("not a woodspin-server store (no schema_version)");
  }
  long long version = db.Number("SELECT version FROM schema_version");
  // The number of migrations serves as the highest version known: with 7 of them, version 7 or
  // lower passes and 8 is refused.
  if (version > static_cast<long long>(store::SqliteMigrations().size())) {
    throw std::runtime_error("the store's schema (version " + std::to_string(version) + ") is newer than this server");
  }
  // A user without ledger rows has a NULL sum. COALESCE turns it into 0, so a nonzero balance
  // still counts as off; a comparison with NULL would leave that user out.
  long long off = db.Number(
      "SELECT COUNT(*) FROM users u WHERE u.balance <> (SELECT COALESCE(SUM(amount), 0) FROM ledger l WHERE "
      "l.user_id = u.id)");
  if (off != 0) throw std::runtime_error(std::to_string(off) + " balances differ from their ledger");
  return std::to_string(db.Number("SELECT COUNT(*) FROM users")) + " accounts, " +
         std::to_string(db.Number("SELECT COUNT(*) FROM ledger")) + " ledger rows, schema version " +
         std::to_string(version);
}

// Writes `from` into a new owner-only `target`: a partial file first, renamed once complete.
std::string CopyInto(Db& from, const std::string& target) {
  std::string partial = target + ".partial";
  // A partial file left by an interrupted run would make the O_EXCL create below fail.
  fs::remove(partial);
  std::string summary;
  try {
    {
      // Creating the file here, before SQLite opens it, gives it mode 0600 from its first moment.
      int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
      if (fd < 0) throw std::runtime_error("cannot create " + partial);
      ::close(fd);
      Db to(partial, SQLITE_OPEN_READWRITE);
      CopyPages(from, to);
      to.Exec("PRAGMA journal_mode=DELETE");  // one self-contained file
      summary = Check(to);
    }
    // The block above has closed the copy. Its contents are synced before the rename, so the final
    // name never points to a file still on its way to disk.
    SyncFile(partial);
    fs::rename(partial, target);
    // Syncs the folder so that the rename itself survives a crash. A bare name such as "store.bak"
    // has no parent path, so "." is used.
    SyncFile(fs::path(target).parent_path().empty() ? "." : fs::path(target).parent_path().string());
  } catch (...) {
    std::error_code ec;
    // The error_code form does not throw, so a failed removal cannot replace the exception passed
    // on below.
    fs::remove(partial, ec);
    throw;
  }
  return summary;
}

}  // namespace

std::string BackupStore(const std::string& dataDir, const std::string& file) {
  const std::string source = StorePath(dataDir);
  if (!fs::is_regular_file(source)) throw std::runtime_error("no store in " + dataDir);
  // The rename at the end of CopyInto would silently replace an existing file.
  if (fs::exists(file)) throw std::runtime_error(file + " exists already");
  Db from(source, SQLITE_OPEN_READWRITE);  // read-write only to share the live file's WAL index
  return "backup of " + CopyInto(from, file) + " written to " + file;
}

std::string RestoreStore(const std::string& file, const std::string& dataDir, const Settings& settings) {
  if (!fs::is_regular_file(file)) throw std::runtime_error("no backup file " + file);
  std::error_code ec;
  // If the folder cannot be read, is_empty reports false and the restore is refused.
  if (fs::exists(dataDir) && !fs::is_empty(dataDir, ec)) {
    throw std::runtime_error("the data folder " + dataDir + " is not empty; restore into an empty one");
  }
  EnsurePrivateDirectory(dataDir);
  std::string summary;
  {
    Db from(file, SQLITE_OPEN_READONLY);
    // Rejects a bad backup before any of it is copied; CopyInto then checks the copy as well.
    Check(from);
    summary = CopyInto(from, StorePath(dataDir));
  }
  // Opening migrates an older backup to this server's schema and turns WAL back on.
  OpenDataStore(dataDir, settings);
  return "restored " + summary + " into " + dataDir +
         " (the server makes a new key pair on first start unless server_key.pem is copied back)";
}

}  // namespace server::admin
