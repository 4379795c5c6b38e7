#include "server/store/postgres_store.h"

#include "server/store/connection_pool.h"
#include "server/store/schema.h"

#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <random>
#include <regex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace server::store {
namespace {

// Advisory lock keys (any 64-bit numbers no one else uses on this database).
constexpr std::int64_t kMigrationLock = 0x57445350'00000001;  // "WDSP" 1
constexpr std::int64_t kJobsLock = 0x57445350'00000002;

// PostgreSQL reported a conflict with another transaction: the operation runs again.
class ConflictError : public StoreError {
 public:
  using StoreError::StoreError;
};

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Type ids of pg_type that come back as integers.
bool IsIntegerType(Oid type) { return type == 20 || type == 21 || type == 23 || type == 16; }

[[noreturn]] void ThrowFor(PGconn* conn, PGresult* res, std::string_view what) {
  const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
  std::string code = state ? state : "";
  std::string message = res ? PQresultErrorMessage(res) : PQerrorMessage(conn);
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  if (code == "40001" || code == "40P01") throw ConflictError("conflict: " + message);
  if (code == "25006") throw ReadOnlyError("write in a read-only transaction: " + message);
  throw StoreError("store: " + message + " (" + std::string(what.substr(0, 60)) + ")");
}

// One connection with its prepared statements; used by one transaction at a time.
class PgConnection {
 public:
  explicit PgConnection(const std::string& conninfo) : mConn(PQconnectdb(conninfo.c_str())) {
    if (!mConn || PQstatus(mConn) != CONNECTION_OK) {
      std::string message = mConn ? PQerrorMessage(mConn) : "out of memory";
      PQfinish(mConn);
      mConn = nullptr;
      while (!message.empty() && message.back() == '\n') message.pop_back();
      throw StoreError("cannot reach PostgreSQL: " + message);
    }
    PQsetNoticeProcessor(mConn, [](void*, const char*) {}, nullptr);  // NOTICEs are not errors
  }
  ~PgConnection() { PQfinish(mConn); }
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  // A pipeline left open (its connection broke half way) cannot run another transaction.
  bool Healthy() const { return PQstatus(mConn) == CONNECTION_OK && PQpipelineStatus(mConn) == PQ_PIPELINE_OFF; }

  // Runs a script without parameters (several statements allowed).
  void Script(const std::string& sql) {
    Result res(PQexec(mConn, sql.c_str()), &PQclear);
    ExecStatusType status = res ? PQresultStatus(res.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) ThrowFor(mConn, res.get(), sql);
  }

  // The transaction starts with its first statement: BEGIN goes in the same round trip
  // (one pipeline), so a short read costs three trips instead of four.
  void Begin(const char* begin) { mPendingBegin = begin; }
  // COMMIT or ROLLBACK, when a statement began the transaction; otherwise nothing was started.
  void Finish(const char* end) {
    if (mPendingBegin) {
      mPendingBegin = nullptr;
      return;
    }
    Script(end);
  }
  void Rollback() {
    if (mPendingBegin) {
      mPendingBegin = nullptr;
      return;
    }
    Result res(PQexec(mConn, "ROLLBACK"), &PQclear);
  }

  Result Run(std::string_view sql, const std::vector<Value>& params) {
    const std::string& name = Prepared(sql);
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    for (std::size_t i = 0; i < params.size(); ++i) {
      if (const auto* n = std::get_if<std::int64_t>(&params[i])) {
        texts[i] = std::to_string(*n);
        values[i] = texts[i].c_str();
      } else if (const auto* s = std::get_if<std::string>(&params[i])) {
        values[i] = s->c_str();
      }
    }
    const int count = static_cast<int>(params.size());
    Result res = mPendingBegin ? BeginAndRun(name, count, values.data())
                               : Result(PQexecPrepared(mConn, name.c_str(), count, values.data(), nullptr, nullptr, 0),
                                        &PQclear);
    ExecStatusType status = res ? PQresultStatus(res.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) ThrowFor(mConn, res.get(), sql);
    return res;
  }

  PGconn* Raw() { return mConn; }

 private:
  // BEGIN and the first statement in one pipeline. Every result is read before the pipeline
  // ends, whatever failed; the statement's result (or BEGIN's, when BEGIN failed) comes back.
  Result BeginAndRun(const std::string& name, int count, const char* const* values) {
    const char* begin = mPendingBegin;
    mPendingBegin = nullptr;
    if (PQenterPipelineMode(mConn) != 1) ThrowFor(mConn, nullptr, "pipeline");
    const bool sent = PQsendQueryParams(mConn, begin, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1 &&
                      PQsendQueryPrepared(mConn, name.c_str(), count, values, nullptr, nullptr, 0) == 1 &&
                      PQpipelineSync(mConn) == 1;
    Result beginResult(nullptr, &PQclear), statement(nullptr, &PQclear);
    // Two queries (each a result, then nullptr), then the sync; a broken connection ends early.
    for (int query = 0; sent && query < 2; ++query) {
      while (PGresult* r = PQgetResult(mConn)) {
        Result& slot = query == 0 ? beginResult : statement;
        if (!slot) {
          slot.reset(r);
        } else {
          PQclear(r);
        }
      }
    }
    bool synced = false;
    if (sent) {
      Result sync(PQgetResult(mConn), &PQclear);
      synced = sync && PQresultStatus(sync.get()) == PGRES_PIPELINE_SYNC;
    }
    if (!synced || PQexitPipelineMode(mConn) != 1) ThrowFor(mConn, nullptr, begin);
    if (!beginResult || PQresultStatus(beginResult.get()) != PGRES_COMMAND_OK) {
      ThrowFor(mConn, beginResult.get(), begin);
    }
    return statement;
  }

  const std::string& Prepared(std::string_view sql) {
    std::string key(sql);
    auto it = mStatements.find(key);
    if (it != mStatements.end()) return it->second;
    std::string name = "s" + std::to_string(mStatements.size() + 1);
    Result res(PQprepare(mConn, name.c_str(), NumberedPlaceholders(sql).c_str(), 0, nullptr), &PQclear);
    if (!res || PQresultStatus(res.get()) != PGRES_COMMAND_OK) ThrowFor(mConn, res.get(), sql);
    return mStatements.emplace(std::move(key), std::move(name)).first->second;
  }

  PGconn* mConn = nullptr;
  std::unordered_map<std::string, std::string> mStatements;
  const char* mPendingBegin = nullptr;  // a BEGIN that goes with the next statement
};

class PgTransaction : public Transaction {
 public:
  explicit PgTransaction(PgConnection& connection) : mConnection(connection) {}

  std::vector<Row> Query(std::string_view sql, const std::vector<Value>& params) override {
    Result res = mConnection.Run(sql, params);
    const int rows = PQntuples(res.get()), columns = PQnfields(res.get());
    std::vector<Row> out;
    out.reserve(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
      std::vector<Value> values;
      values.reserve(static_cast<std::size_t>(columns));
      for (int c = 0; c < columns; ++c) {
        if (PQgetisnull(res.get(), r, c)) {
          values.emplace_back(std::monostate{});
          continue;
        }
        const char* text = PQgetvalue(res.get(), r, c);
        Oid type = PQftype(res.get(), c);
        if (type == 16) {
          values.emplace_back(std::int64_t{text[0] == 't' ? 1 : 0});
        } else if (IsIntegerType(type)) {
          values.emplace_back(static_cast<std::int64_t>(std::strtoll(text, nullptr, 10)));
        } else {
          values.emplace_back(std::string(text, static_cast<std::size_t>(PQgetlength(res.get(), r, c))));
        }
      }
      out.emplace_back(std::move(values));
    }
    return out;
  }

  std::int64_t Exec(std::string_view sql, const std::vector<Value>& params) override {
    Result res = mConnection.Run(sql, params);
    const char* changed = PQcmdTuples(res.get());
    return changed && *changed ? std::strtoll(changed, nullptr, 10) : 0;
  }

  std::int64_t LastInsertId() override { return Scalar("SELECT lastval()"); }

 private:
  PgConnection& mConnection;
};

class PostgresStore : public Store {
 public:
  explicit PostgresStore(const PostgresOptions& options)
      : mOptions(options),
        mPool(options.connections > 0 ? options.connections
                                      : 2 * static_cast<int>(std::max(1u, std::thread::hardware_concurrency())),
              [this] { return std::make_unique<PgConnection>(mOptions.conninfo); },
              [](PgConnection& connection) { return connection.Healthy(); }) {
    Migrate();
  }

  void Transact(const std::function<void(Transaction&)>& work) override {
    Run("BEGIN ISOLATION LEVEL SERIALIZABLE", work);
  }

  void Read(const std::function<void(Transaction&)>& work) override {
    Run("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", work);
  }

  bool LeadsPeriodicWork() override {
    std::lock_guard<std::mutex> lock(mLeadMutex);
    try {
      if (mLead && !mLead->Healthy()) {
        mLead.reset();
        mLeading = false;
      }
      if (!mLead) mLead = std::make_unique<PgConnection>(mOptions.conninfo);
      PgTransaction session(*mLead);
      if (mLeading) {
        // The lock lives as long as this session: a query that still works means it is still ours.
        session.Scalar("SELECT 1");
      } else {
        mLeading = session.Scalar("SELECT CASE WHEN pg_try_advisory_lock(?) THEN 1 ELSE 0 END", {kJobsLock}) == 1;
      }
    } catch (const StoreError&) {
      mLead.reset();
      mLeading = false;
    }
    return mLeading;
  }

 private:
  void Run(const char* begin, const std::function<void(Transaction&)>& work) {
    std::mt19937 jitter(std::random_device{}());
    for (int attempt = 0;; ++attempt) {
      // After a conflict the operation runs again alone among this instance's retries: many
      // requests on one hot account then finish one after another instead of failing in turn.
      std::unique_lock<std::mutex> alone(mRetryMutex, std::defer_lock);
      if (attempt > 0) alone.lock();
      try {
        auto connection = mPool.Take();  // back in the pool before any pause below
        connection->Begin(begin);
        PgTransaction tx(*connection);
        try {
          work(tx);
          connection->Finish("COMMIT");
        } catch (...) {
          connection->Rollback();
          throw;
        }
        return;
      } catch (const ConflictError&) {
        if (attempt >= mOptions.conflictRetries) throw StoreError("store: gave up after repeated conflicts");
        if (alone.owns_lock()) alone.unlock();
        // A short random pause, growing with the attempts, so the two sides do not meet again.
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 100 << std::min(attempt, 6))(jitter)));
      }
    }
  }

  void Migrate() {
    Run("BEGIN", [](Transaction& tx) {
      // Instances starting together migrate one after the other.
      tx.Query("SELECT pg_advisory_xact_lock(?)", {kMigrationLock});
      ApplyMigrations(tx, [&tx](std::string_view script) { ApplyScript(tx, PostgresMigration(script)); });
    });
  }

  static void ApplyScript(Transaction& tx, const std::string& script) {
    // Statement by statement: prepared statements take one each.
    std::size_t start = 0;
    while (start < script.size()) {
      std::size_t end = script.find(';', start);
      if (end == std::string::npos) end = script.size();
      std::string statement = script.substr(start, end - start);
      start = end + 1;
      if (statement.find_first_not_of(" \t\r\n") == std::string::npos) continue;
      tx.Exec(statement);
    }
  }

  PostgresOptions mOptions;
  ConnectionPool<PgConnection> mPool;
  std::mutex mRetryMutex;
  std::mutex mLeadMutex;
  std::unique_ptr<PgConnection> mLead;
  bool mLeading = false;
};

}  // namespace

std::string NumberedPlaceholders(std::string_view sql) {
  std::string out;
  out.reserve(sql.size() + 16);
  int n = 0;
  char quote = 0;
  for (char c : sql) {
    if (quote) {
      if (c == quote) quote = 0;
      out.push_back(c);
    } else if (c == '\'' || c == '"') {
      quote = c;
      out.push_back(c);
    } else if (c == '?') {
      out += "$" + std::to_string(++n);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string PostgresMigration(std::string_view sqliteScript) {
  std::string script(sqliteScript);
  // Comments first: they may hold anything, semicolons included.
  script = std::regex_replace(script, std::regex("--[^\n]*"), "");
  script = std::regex_replace(script, std::regex(R"(\bINTEGER\s+PRIMARY\s+KEY\s+AUTOINCREMENT\b)"),
                              "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
  script = std::regex_replace(script, std::regex(R"(\bINTEGER\b)"), "BIGINT");
  // Every PostgreSQL table is one kept in key order already.
  script = std::regex_replace(script, std::regex(R"(\)\s*WITHOUT\s+ROWID\b)"), ")");
  return script;
}

std::unique_ptr<Store> OpenPostgresStore(const PostgresOptions& options) {
  return std::make_unique<PostgresStore>(options);
}

}  // namespace server::store
