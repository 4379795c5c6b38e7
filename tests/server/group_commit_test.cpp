// Group commits against a fake connection that keeps a log of what each transaction wrote:
// an operation counts exactly when its Run returned, whatever else failed in its group (its own
// rule, the engine rolling back the whole transaction, a failed commit).

#include "server/store/group_commit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using server::store::GroupCommit;
using server::store::Row;
using server::store::StoreError;
using server::store::Transaction;
using server::store::Value;

// Exec("add", {n}) writes n; Exec("break") is an engine failure that rolls back the whole
// transaction, as SQLite does on some I/O errors. Every `failCommitEvery`-th commit fails.
class FakeConnection : public server::store::GroupConnection, public Transaction {
 public:
  explicit FakeConnection(int failCommitEvery) : mFailCommitEvery(failCommitEvery) {}

  void Begin() override {
    EXPECT_FALSE(mOpen) << "a transaction is already open";
    EXPECT_FALSE(mBusy.exchange(true)) << "two groups at once";
    mOpen = true;
    ++begins;
  }
  void Commit() override {
    mBusy = false;
    if (mFailCommitEvery > 0 && ++mCommits % mFailCommitEvery == 0) throw StoreError("disk full");
    committed.insert(committed.end(), mPending.begin(), mPending.end());
    mPending.clear();
    mOpen = false;
  }
  void Rollback() override {
    mBusy = false;
    mPending.clear();
    mMarks.clear();
    mOpen = false;
  }
  void Savepoint() override { mMarks.push_back(mPending.size()); }
  void ReleaseSavepoint() override { mMarks.pop_back(); }
  void RollbackToSavepoint() override {
    mPending.resize(mMarks.back());
    mMarks.pop_back();
  }
  bool InTransaction() override { return mOpen; }
  Transaction& Tx() override { return *this; }

  std::vector<Row> Query(std::string_view, const std::vector<Value>&) override { return {}; }
  std::int64_t Exec(std::string_view sql, const std::vector<Value>& params) override {
    if (sql == "break") {
      Rollback();
      throw StoreError("I/O error: transaction rolled back");
    }
    mPending.push_back(std::get<std::int64_t>(params.at(0)));
    return 1;
  }
  std::int64_t LastInsertId() override { return 0; }

  std::vector<std::int64_t> committed;
  int begins = 0;

 private:
  const int mFailCommitEvery;
  int mCommits = 0;
  bool mOpen = false;
  std::atomic<bool> mBusy{false};
  std::vector<std::int64_t> mPending;
  std::vector<std::size_t> mMarks;
};

struct RuleRefused : std::runtime_error {
  RuleRefused() : std::runtime_error("rule refused") {}
};

// Operation n writes n and -n, which stand or fall together; every 7th is refused by a rule
// half way, every 29th breaks the store half way.
void Operation(Transaction& tx, std::int64_t n) {
  tx.Exec("add", {n});
  if (n % 7 == 3) throw RuleRefused();
  if (n % 29 == 5) tx.Exec("break");
  tx.Exec("add", {-n});
}

TEST(GroupCommitTest, AnOperationCountsExactlyWhenItsRunReturned) {
  struct Case {
    const char* name;
    int failCommitEvery;
  };
  for (const Case& c : {Case{"every commit succeeds", 0}, Case{"every fifth commit fails", 5}}) {
    SCOPED_TRACE(c.name);
    FakeConnection connection(c.failCommitEvery);
    GroupCommit groups(connection);
    std::mutex mutex;
    std::set<std::int64_t> returned, refused;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
      threads.emplace_back([&, t] {
        for (int i = 0; i < 200; ++i) {
          const std::int64_t n = t * 1000 + i + 1;
          try {
            groups.Run([n](Transaction& tx) { Operation(tx, n); });
            std::lock_guard<std::mutex> lock(mutex);
            returned.insert(n);
          } catch (const RuleRefused&) {
            std::lock_guard<std::mutex> lock(mutex);
            refused.insert(n);
          } catch (const StoreError&) {
          }
        }
      });
    }
    for (auto& t : threads) t.join();

    std::multiset<std::int64_t> committed(connection.committed.begin(), connection.committed.end());
    for (int t = 0; t < 8; ++t) {
      for (int i = 0; i < 200; ++i) {
        const std::int64_t n = t * 1000 + i + 1;
        const bool kept = returned.count(n) == 1;
        ASSERT_EQ(committed.count(n), kept ? 1u : 0u) << n;
        ASSERT_EQ(committed.count(-n), kept ? 1u : 0u) << n;
        if (n % 7 == 3) {
          EXPECT_EQ(refused.count(n), 1u) << "a rule's own refusal reaches its caller unchanged";
        }
        if (n % 29 == 5) {
          EXPECT_FALSE(kept);
        }
      }
    }
    EXPECT_GT(returned.size(), 500u);
  }
}

TEST(GroupCommitTest, SubmittedOperationsAreToldOnceAndCountExactlyWhenToldSo) {
  FakeConnection connection(5);
  GroupCommit groups(connection);
  std::mutex mutex;
  std::multiset<std::int64_t> told;
  std::set<std::int64_t> kept, refused;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        const std::int64_t n = t * 1000 + i + 1;
        auto work = [n](Transaction& tx) { Operation(tx, n); };
        if (t % 2 == 0) {  // half of the callers wait, the others go on at once
          try {
            groups.Run(work);
            std::lock_guard<std::mutex> lock(mutex);
            kept.insert(n);
          } catch (const std::exception&) {
          }
          continue;
        }
        groups.Submit(work, [&, n](std::exception_ptr error) {
          std::lock_guard<std::mutex> lock(mutex);
          told.insert(n);
          if (!error) {
            kept.insert(n);
            return;
          }
          try {
            std::rethrow_exception(error);
          } catch (const RuleRefused&) {
            refused.insert(n);
          } catch (const StoreError&) {
          }
        });
      }
    });
  }
  for (auto& t : threads) t.join();

  // Once every caller has returned nothing is left waiting: whoever led ran it all, and told
  // each submitter once.
  EXPECT_EQ(told.size(), 4u * 200u);
  EXPECT_EQ(std::set<std::int64_t>(told.begin(), told.end()).size(), told.size());
  for (std::int64_t n : told) {
    if (n % 7 == 3) {
      EXPECT_EQ(refused.count(n), 1u) << n << ": a rule's own refusal is what it is told";
    }
  }
  // Committed: both writes of exactly the operations that were told or returned so.
  std::multiset<std::int64_t> expected;
  for (std::int64_t n : kept) expected.insert({n, -n});
  EXPECT_EQ(std::multiset<std::int64_t>(connection.committed.begin(), connection.committed.end()), expected);
  EXPECT_GT(kept.size(), 500u);
}

}  // namespace
