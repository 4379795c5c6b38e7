// One suite for every store (SQLite and a private PostgreSQL): migrations apply once, a failed
// operation leaves nothing behind, the balance cannot go below zero even when a rule forgets to
// check, reads run beside an open write on their own snapshot, concurrent wallet changes keep
// balance = sum of ledger, and one instance at a time leads the periodic jobs.

#include "server/economy/replay_guard.h"
#include "server/economy/wallet.h"
#include "server/settings.h"
#include "server/store/postgres_store.h"
#include "server/store/schema.h"
#include "server/store/sqlite_store.h"
#include "tests/server/private_postgres.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

using server::store::Store;
using server::store::Transaction;

server_test::PrivatePostgres& SharedPostgres() {
  static auto postgres = std::make_unique<server_test::PrivatePostgres>();
  return *postgres;
}

class StoreTest : public ::testing::TestWithParam<std::string> {
 protected:
  bool Postgres() const { return GetParam() == "postgres"; }

  void SetUp() override {
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->name());
    for (char& c : name) {
      c = std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : '_';
    }
    if (Postgres()) {
      database = "t_" + std::to_string(getpid()) + "_" + name.substr(0, 40);
      SharedPostgres().Psql("CREATE DATABASE " + database);
    } else {
      path = (std::filesystem::temp_directory_path() / ("woodspin-store-" + std::to_string(getpid()) + "-" + name + ".sqlite"))
                 .string();
      Clean();
    }
  }
  void TearDown() override {
    if (!Postgres()) Clean();
  }
  void Clean() {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
  }

  std::unique_ptr<Store> Open() {
    if (Postgres()) {
      server::store::PostgresOptions options;
      options.conninfo = SharedPostgres().Conninfo() + " dbname=" + database;
      return server::store::OpenPostgresStore(options);
    }
    return server::store::OpenSqliteStore(path);
  }

  static void AddUser(Transaction& tx, const std::string& identity) {
    tx.Exec("INSERT INTO users (identity, login_type, created, last_login) VALUES (?, 0, 1, 1)", {identity});
  }

  std::string path, database;
};

TEST_P(StoreTest, MigratesOnceAndKeepsDataAcrossOpens) {
  std::int64_t id = 0;
  {
    auto store = Open();
    store->Transact([&](Transaction& tx) {
      AddUser(tx, "device:a");
      id = tx.LastInsertId();
    });
  }
  auto store = Open();
  store->Transact([&](Transaction& tx) {
    EXPECT_EQ(tx.Scalar("SELECT COUNT(*) FROM users"), 1);
    EXPECT_EQ(tx.Scalar("SELECT id FROM users WHERE identity = 'device:a'"), id);
    EXPECT_GT(id, 0);
    EXPECT_EQ(tx.Scalar("SELECT version FROM schema_version"), static_cast<std::int64_t>(server::store::SqliteMigrationCount()));
    if (!Postgres()) {
      EXPECT_EQ(tx.One("PRAGMA journal_mode")->Text(0), "wal");
    }
  });
}

TEST_P(StoreTest, AThrowingOperationRollsBackEverything) {
  auto store = Open();
  EXPECT_THROW(store->Transact([](Transaction& tx) {
                 AddUser(tx, "device:a");
                 throw std::runtime_error("rule refused");
               }),
               std::runtime_error);
  // Nothing run yet (PostgreSQL has not even been sent the BEGIN): the next ones still work.
  EXPECT_THROW(store->Transact([](Transaction&) { throw std::runtime_error("refused at once"); }), std::runtime_error);
  store->Transact([](Transaction&) {});
  store->Read([](Transaction&) {});
  store->Transact([](Transaction& tx) { EXPECT_EQ(tx.Scalar("SELECT COUNT(*) FROM users"), 0); });
}

TEST_P(StoreTest, BalancesNeverGoNegativeAndTextsBindSafely) {
  auto store = Open();
  const std::string hostile = "device:'); DROP TABLE users; -- ?";
  store->Transact([&](Transaction& tx) { AddUser(tx, hostile); });
  EXPECT_THROW(store->Transact([](Transaction& tx) { tx.Exec("UPDATE users SET balance = -1"); }),
               server::store::StoreError);
  store->Transact([&](Transaction& tx) {
    EXPECT_EQ(tx.One("SELECT identity, balance FROM users")->Text(0), hostile);
    EXPECT_EQ(tx.Scalar("SELECT balance FROM users"), 0);
    // A question mark inside quotes is text, not a placeholder.
    EXPECT_EQ(tx.One("SELECT identity FROM users WHERE identity = ? OR identity = 'a?b'", {hostile})->Text(0), hostile);
  });
}

TEST_P(StoreTest, ReadsRunOnASnapshotBesideAnOpenWrite) {
  auto store = Open();
  std::atomic<bool> writing{false}, readDone{false};
  std::thread writer([&] {
    store->Transact([&](Transaction& tx) {
      AddUser(tx, "device:a");
      writing = true;
      for (int i = 0; i < 3000 && !readDone; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
  });
  while (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The writer holds its transaction open: the read neither waits nor sees the uncommitted row.
  store->Read([](Transaction& tx) { EXPECT_EQ(tx.Scalar("SELECT COUNT(*) FROM users"), 0); });
  readDone = true;
  writer.join();
  store->Read([](Transaction& tx) { EXPECT_EQ(tx.Scalar("SELECT COUNT(*) FROM users"), 1); });
}

TEST_P(StoreTest, AWriteInAReadIsRefusedAndReadOrWriteRetriesItAsAWrite) {
  auto store = Open();
  EXPECT_THROW(store->Read([](Transaction& tx) { AddUser(tx, "device:a"); }), server::store::ReadOnlyError);
  int runs = 0;
  server::store::ReadOrWrite(*store, [&](Transaction& tx) {
    ++runs;
    if (tx.Scalar("SELECT COUNT(*) FROM users") == 0) AddUser(tx, "device:b");
  });
  EXPECT_EQ(runs, 2);
  runs = 0;
  server::store::ReadOrWrite(*store, [&](Transaction& tx) {
    ++runs;
    EXPECT_EQ(tx.Scalar("SELECT COUNT(*) FROM users"), 1);
  });
  EXPECT_EQ(runs, 1);
}

TEST_P(StoreTest, ConcurrentWalletChangesKeepBalanceEqualToLedger) {
  auto store = Open();
  const server::Settings settings = server::DevelopmentSettings();
  store->Transact([](Transaction& tx) {
    AddUser(tx, "device:a");
    AddUser(tx, "device:b");
  });
  std::atomic<int> done{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 40; ++i) {
        store->Transact([&](Transaction& tx) {
          server::economy::Context ctx{tx, settings, 1000 + i};
          // Both accounts in one operation, in opposite orders: conflicts and deadlocks, run again.
          server::economy::ChangeBalance(ctx, 1 + t % 2, 3, "test_grant");
          server::economy::ChangeBalance(ctx, 2 - t % 2, 1, "test_grant");
        });
        ++done;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(done.load(), 320);
  store->Read([](Transaction& tx) {
    EXPECT_EQ(tx.Scalar("SELECT SUM(balance) FROM users"), 320 * 4);
    EXPECT_EQ(tx.Scalar("SELECT COUNT(*) FROM users u WHERE balance != "
                        "(SELECT COALESCE(SUM(amount), 0) FROM ledger l WHERE l.user_id = u.id)"),
              0);
    EXPECT_EQ(tx.Scalar("SELECT COUNT(*) FROM ledger"), 640);
  });
}

TEST_P(StoreTest, FailingOperationsAmongConcurrentOnesTakeOnlyTheirOwnChangesAlong) {
  auto store = Open();
  std::atomic<int> kept{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 40; ++i) {
        const std::string name = "device:" + std::to_string(t) + "-" + std::to_string(i);
        try {
          store->Transact([&](Transaction& tx) {
            AddUser(tx, name);
            AddUser(tx, name + "-second");
            if (i % 3 == 1) throw std::runtime_error("rule refused");
          });
          // Answered means committed: another connection sees it at once.
          store->Read([&](Transaction& tx) {
            EXPECT_EQ(tx.Scalar("SELECT COUNT(*) FROM users WHERE identity = ? OR identity = ?", {name, name + "-second"}),
                      2);
          });
          ++kept;
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "rule refused");
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(kept.load(), 8 * 27);
  store->Read([](Transaction& tx) {
    EXPECT_EQ(tx.Scalar("SELECT COUNT(*) FROM users"), 8 * 27 * 2);
    EXPECT_EQ(tx.Scalar("SELECT COUNT(*) FROM users WHERE identity IN ('device:0-1', 'device:7-37-second')"), 0);
  });
}

TEST_P(StoreTest, OneInstanceAtATimeLeadsThePeriodicJobs) {
  auto first = Open();
  EXPECT_TRUE(first->LeadsPeriodicWork());
  EXPECT_TRUE(first->LeadsPeriodicWork());  // and keeps leading
  if (!Postgres()) return;                  // an embedded store has one process
  auto second = Open();
  EXPECT_FALSE(second->LeadsPeriodicWork());
  first.reset();  // the leader goes away: its lock goes with its session
  bool took = false;
  for (int i = 0; i < 100 && !took; ++i) {
    took = second->LeadsPeriodicWork();
    if (!took) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(took);
}

// The log is copied back beside the writes and starts again from the top: it stays near the
// bound however long the writes go on, and nothing written is lost on the way.
TEST(SqliteLog, StaysBoundedUnderWritesThatNeverPause) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("woodspin-log-" + std::to_string(getpid()) + ".sqlite")).string();
  auto clean = [&] {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
  };
  clean();
  server::store::SqliteOptions options;
  options.checkpointFrames = 20;
  options.writerCheckpointFrames = 200;
  {
    auto store = server::store::OpenSqliteStore(path, options);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&, t] {
        for (int i = 0; i < 500; ++i) {
          store->Transact([&](Transaction& tx) {
            tx.Exec("INSERT INTO users (identity, login_type, created, last_login) VALUES (?, 0, 1, 1)",
                    {"device:" + std::to_string(t) + "-" + std::to_string(i) + std::string(200, 'x')});
          });
        }
      });
    }
    for (auto& t : threads) t.join();
    // A log page is a 4 KiB page and a 24-byte header; one commit past the bound at most.
    const auto frameBytes = 4096 + 24;
    EXPECT_LT(std::filesystem::file_size(path + "-wal"), static_cast<std::uintmax_t>(400 * frameBytes));
  }
  auto reopened = server::store::OpenSqliteStore(path);
  reopened->Read([](Transaction& tx) { EXPECT_EQ(tx.Scalar("SELECT COUNT(*) FROM users"), 2000); });
  reopened.reset();
  clean();
}

// The guard is kept in the order of the requests' key times; what was accepted before that
// (replay_guard_old) still counts until its time has passed.
TEST_P(StoreTest, TheReplayGuardAcceptsARequestOnceAndForgetsItOnlyWhenStale) {
  namespace economy = server::economy;
  auto store = Open();
  const std::int64_t now = 1800000000, skew = 300;
  auto remember = [&](const std::string& digest, std::int64_t keyTime, std::int64_t at) {
    bool first = false;
    store->Transact([&](Transaction& tx) { first = economy::RememberOnce(tx, digest, keyTime, at); });
    return first;
  };
  store->Transact([&](Transaction& tx) {
    tx.Exec("INSERT INTO replay_guard_old (digest, forget_at) VALUES ('before', ?), ('stale', ?)", {now + 10, now - 1});
  });
  EXPECT_TRUE(remember("a", now, now));
  EXPECT_FALSE(remember("a", now, now));
  EXPECT_TRUE(remember("b", now, now));           // another request of the same second
  EXPECT_TRUE(remember("a", now + 1, now + 1));   // the same text under a later key is another request
  EXPECT_FALSE(remember("before", now, now));     // accepted before the guard was kept in order
  EXPECT_TRUE(remember("stale", now, now));       // its time had passed: it lingered, it does not count
  auto forget = [&](std::int64_t at) {
    std::int64_t dropped = 0;
    store->Transact([&](Transaction& tx) { dropped = economy::ForgetPassedRequests(tx, at, skew); });
    return dropped;
  };
  EXPECT_EQ(forget(now), 1);                 // "stale" of the old table
  EXPECT_EQ(forget(now + skew + 1), 1);      // "before"; keys of `now` are kept a second longer
  EXPECT_EQ(forget(now + skew + 2), 3);      // a, b and stale of `now`
  store->Transact([&](Transaction& tx) { EXPECT_EQ(tx.Scalar("SELECT COUNT(*) FROM replay_guard"), 1); });
  EXPECT_FALSE(remember("a", now + 1, now + 1));
}

TEST(PostgresMigration, SpeaksPostgreSqlTypes) {
  EXPECT_EQ(server::store::PostgresMigration("CREATE TABLE t (\n  id INTEGER PRIMARY KEY AUTOINCREMENT, -- the key; really\n"
                                             "  n INTEGER NOT NULL)"),
            "CREATE TABLE t (\n  id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, \n  n BIGINT NOT NULL)");
  EXPECT_EQ(server::store::PostgresMigration("CREATE TABLE t (k TEXT, PRIMARY KEY (k)) WITHOUT ROWID;"),
            "CREATE TABLE t (k TEXT, PRIMARY KEY (k));");
  EXPECT_EQ(server::store::NumberedPlaceholders("SELECT ?, '?', \"a?\" WHERE x = ?"), "SELECT $1, '?', \"a?\" WHERE x = $2");
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
