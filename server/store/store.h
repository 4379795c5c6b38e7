#pragma once
// The store behind every operation: SQL with "?" placeholders run inside one transaction per
// operation. SQLite is the embedded default; another engine (PostgreSQL) implements the same
// two classes and its own schema migrations. The economy's SQL keeps to what both speak
// (ON CONFLICT upserts, CASE instead of two-argument MIN/MAX, COALESCE); a PostgreSQL store
// turns "?" into $n and runs each operation as one SERIALIZABLE transaction. Read-only
// operations run on a snapshot of their own and never wait for the writer.

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace server::store {

using Value = std::variant<std::monostate, std::int64_t, std::string>;  // NULL, integer, text

class Row {
 public:
  explicit Row(std::vector<Value> values) : mValues(std::move(values)) {}
  // Column i as an integer (0 for NULL, texts are parsed).
  std::int64_t Int(std::size_t i) const;
  // Column i as text ("" for NULL, integers in decimal).
  std::string Text(std::size_t i) const;
  bool IsNull(std::size_t i) const;
  std::size_t Size() const { return mValues.size(); }

 private:
  std::vector<Value> mValues;
};

// A failure of the store itself (not of the operation's rules).
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A write tried inside a read-only transaction.
class ReadOnlyError : public StoreError {
 public:
  using StoreError::StoreError;
};

class Transaction {
 public:
  virtual ~Transaction() = default;
  // Runs one statement and returns its rows.
  virtual std::vector<Row> Query(std::string_view sql, const std::vector<Value>& params = {}) = 0;
  // Runs one statement and returns the number of rows it changed.
  virtual std::int64_t Exec(std::string_view sql, const std::vector<Value>& params = {}) = 0;
  // Id of the row the last INSERT made.
  virtual std::int64_t LastInsertId() = 0;

  // The first row, or nothing.
  std::optional<Row> One(std::string_view sql, const std::vector<Value>& params = {});
  // The first column of the first row as an integer; `fallback` when there is no row.
  std::int64_t Scalar(std::string_view sql, const std::vector<Value>& params = {}, std::int64_t fallback = 0);
};

class Store {
 public:
  virtual ~Store() = default;
  // Runs `work` in one transaction: commits when it returns, rolls back and rethrows when it
  // throws. Transactions never interleave.
  virtual void Transact(const std::function<void(Transaction&)>& work) = 0;

  // The same transaction without waiting for it where the store can: `done` gets what `work`
  // threw (null once committed), maybe on another thread and after this returns, so the
  // caller's thread may go on with other work meanwhile. `done` must be short and must not
  // throw. By default the transaction runs here, before this returns.
  using Done = std::function<void(std::exception_ptr)>;
  virtual void TransactThen(std::function<void(Transaction&)> work, Done done);

  // Runs `work` in a read-only transaction on a consistent snapshot, beside other readers and
  // the writer; a write inside throws ReadOnlyError (and rolls back).
  virtual void Read(const std::function<void(Transaction&)>& work) { Transact(work); }

  // True while this process is the one to run the periodic jobs (draws, settlement). A store
  // shared by several instances hands this to one of them at a time; asked again on every tick.
  virtual bool LeadsPeriodicWork() { return true; }
};

// Runs `work` read-only, and once more in a write transaction when it turns out to write
// (an operation that reads, unless something is due, such as opening the next period).
void ReadOrWrite(Store& store, const std::function<void(Transaction&)>& work);

}  // namespace server::store
