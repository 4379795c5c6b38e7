// The SQLite store: migrations apply once, a failed operation leaves nothing behind, and the
// balance cannot go below zero even when a rule forgets to check.

#include "server/store/sqlite_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using server::store::OpenSqliteStore;
using server::store::Transaction;

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = (std::filesystem::temp_directory_path() / ("woodspin-store-" + std::to_string(getpid()) + ".sqlite")).string();
    Clean();
  }
  void TearDown() override { Clean(); }
  void Clean() {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
  }
  std::string path;
};

TEST_F(StoreTest, MigratesOnceAndKeepsDataAcrossOpens) {
  {
    auto store = OpenSqliteStore(path);
    store->Transact([](Transaction& tx) {
      tx.Exec("INSERT INTO users (identity, login_type, created, last_login) VALUES ('device:a', 0, 1, 1)");
    });
  }
  auto store = OpenSqliteStore(path);
  store->Transact([](Transaction& tx) {
    EXPECT_EQ(tx.Scalar("SELECT COUNT(*) FROM users"), 1);
    EXPECT_EQ(tx.Scalar("SELECT version FROM schema_version"), 1);
    EXPECT_EQ(tx.One("PRAGMA journal_mode")->Text(0), "wal");
  });
}

TEST_F(StoreTest, AThrowingOperationRollsBackEverything) {
  auto store = OpenSqliteStore(path);
  EXPECT_THROW(store->Transact([](Transaction& tx) {
                 tx.Exec("INSERT INTO users (identity, login_type, created, last_login) VALUES ('device:a', 0, 1, 1)");
                 throw std::runtime_error("rule refused");
               }),
               std::runtime_error);
  store->Transact([](Transaction& tx) { EXPECT_EQ(tx.Scalar("SELECT COUNT(*) FROM users"), 0); });
}

TEST_F(StoreTest, BalancesNeverGoNegativeAndTextsBindSafely) {
  auto store = OpenSqliteStore(path);
  store->Transact([](Transaction& tx) {
    tx.Exec("INSERT INTO users (identity, login_type, created, last_login) VALUES (?, 0, 1, 1)",
            {std::string("device:'); DROP TABLE users; --")});
  });
  EXPECT_THROW(store->Transact([](Transaction& tx) { tx.Exec("UPDATE users SET balance = -1"); }),
               server::store::StoreError);
  store->Transact([](Transaction& tx) {
    EXPECT_EQ(tx.One("SELECT identity, balance FROM users")->Text(0), "device:'); DROP TABLE users; --");
    EXPECT_EQ(tx.Scalar("SELECT balance FROM users"), 0);
  });
}

TEST_F(StoreTest, ReadsRunOnASnapshotBesideAnOpenWrite) {
  auto store = OpenSqliteStore(path);
  std::atomic<bool> writing{false}, readDone{false};
  std::thread writer([&] {
    store->Transact([&](Transaction& tx) {
      tx.Exec("INSERT INTO users (identity, login_type, created, last_login) VALUES ('device:a', 0, 1, 1)");
      writing = true;
      for (int i = 0; i < 2000 && !readDone; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
  });
  while (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The writer holds its transaction open: the read neither waits nor sees the uncommitted row.
  store->Read([](Transaction& tx) { EXPECT_EQ(tx.Scalar("SELECT COUNT(*) FROM users"), 0); });
  readDone = true;
  writer.join();
  store->Read([](Transaction& tx) { EXPECT_EQ(tx.Scalar("SELECT COUNT(*) FROM users"), 1); });
}

TEST_F(StoreTest, AWriteInAReadIsRefusedAndReadOrWriteRetriesItAsAWrite) {
  auto store = OpenSqliteStore(path);
  EXPECT_THROW(store->Read([](Transaction& tx) {
                 tx.Exec("INSERT INTO users (identity, login_type, created, last_login) VALUES ('device:a', 0, 1, 1)");
               }),
               server::store::ReadOnlyError);
  int runs = 0;
  server::store::ReadOrWrite(*store, [&](Transaction& tx) {
    ++runs;
    if (tx.Scalar("SELECT COUNT(*) FROM users") == 0) {
      tx.Exec("INSERT INTO users (identity, login_type, created, last_login) VALUES ('device:b', 0, 1, 1)");
    }
  });
  EXPECT_EQ(runs, 2);
  runs = 0;
  server::store::ReadOrWrite(*store, [&](Transaction& tx) {
    ++runs;
    EXPECT_EQ(tx.Scalar("SELECT COUNT(*) FROM users"), 1);
  });
  EXPECT_EQ(runs, 1);
}

}  // namespace
