// "admin backup" of a store the server is writing to, and "admin restore" into an empty data
// folder: the copy is one consistent moment holding every change answered before it began.

#include "server/admin/admin.h"
#include "server/server_app.h"
#include "server/settings.h"
#include "tests/server/server_fixture.h"
#include "tests/server/server_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace server_test {
namespace {

namespace fs = std::filesystem;

// Runs the real executable's admin command; returns its exit status.
int Admin(const std::vector<std::string>& args, std::string* output = nullptr) {
  std::string command = std::string(WOODSPIN_BINARY_DIR) + "/server/woodspin-server admin";
  for (const auto& a : args) command += " '" + a + "'";
  command += " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string text;
  char buffer[1024];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  int status = pclose(pipe);
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The connections of one SQLite store find each other by locks on its shared-memory file: each
// holds a read lock on byte 128 of it for as long as it is open. A server that lost that lock
// would have the shared memory reset under it by the next admin command, and die of SIGBUS.
bool SomeoneHoldsTheStore(const std::string& shm) {
  int fd = ::open(shm.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 128;
  lock.l_len = 1;
  const bool asked = ::fcntl(fd, F_GETLK, &lock) == 0;
  ::close(fd);  // this process has no connection of its own on the store
  return asked && lock.l_type != F_UNLCK;
}

class BackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = (fs::temp_directory_path() / ("woodspin-backup-" + std::to_string(getpid()))).string();
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    if (HasFailure()) {
      std::ifstream log(dir + "/server.log");
      std::cerr << "server log:\n" << log.rdbuf();
    }
    fs::remove_all(dir);
  }
  std::string dir;
  server::SystemClock clock;
};

TEST_F(BackupTest, BackupDuringWritesRestoresEveryAnsweredChange) {
  const std::string dataDir = dir + "/data", backup = dir + "/store.backup", restored = dir + "/restored";
  WriteBurstSettings(dir + "/server.json");
  auto process = std::make_unique<ServerProcess>(dataDir, dir + "/server.log", dir + "/server.json");
  TestClient first(process->Port(), clock, "device-backup");
  ASSERT_EQ(first.Login().status, 200);
  std::ostringstream out, err;
  ASSERT_EQ(server::admin::RunAdmin({"--data", dataDir, "grant", std::to_string(first.uid), "100000000"}, out, err), 0);

  // Each worker bets on its own number, so each one's answered bets can be found again.
  constexpr int kWorkers = 4;
  std::atomic<bool> stop{false};
  std::array<std::atomic<int>, kWorkers> answered{};
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&, w] {
      TestClient client(process->Port(), clock, "device-backup");
      client.uid = first.uid;
      client.publicKey = first.publicKey;
      // The amounts vary so that no bet repeats another in one second (that would be a replay).
      for (int i = 0; !stop; ++i) {
        if (client.Post("ante_info/ante", {{"anteParam", {{std::to_string(1 + w), 100 + i % 400}}}}).status == 200) {
          ++answered[w];
        }
      }
    });
  }
  auto total = [&] {
    int sum = 0;
    for (auto& a : answered) sum += a.load();
    return sum;
  };
  for (int waited = 0; total() < 80 && waited < 4000; ++waited) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::array<int, kWorkers> before{};
  for (int w = 0; w < kWorkers; ++w) before[w] = answered[w].load();

  std::string said;
  ASSERT_EQ(Admin({"--data", dataDir, "backup", backup}, &said), 0) << said;
  EXPECT_NE(said.find("written to " + backup), std::string::npos) << said;
  // Writes went on during the backup.
  int atBackupEnd = total();
  for (int waited = 0; total() < atBackupEnd + 20 && waited < 2000; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  stop = true;
  for (auto& t : workers) t.join();
  const int status = process->Kill(SIGTERM);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the server ended with status " << status;
  process.reset();
  EXPECT_EQ(fs::status(backup).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  ASSERT_EQ(Admin({"--data", restored, "restore", backup}, &said), 0) << said;
  EXPECT_NE(said.find("restored "), std::string::npos) << said;
  auto store = server::OpenDataStore(restored, server::DevelopmentSettings());
  store->Transact([&](server::store::Transaction& tx) {
    EXPECT_EQ(tx.Scalar("SELECT COUNT(*) FROM users u WHERE balance != "
                        "(SELECT COALESCE(SUM(amount), 0) FROM ledger l WHERE l.user_id = u.id)"),
              0);
    std::int64_t bets = 0;
    for (int w = 0; w < kWorkers; ++w) {
      std::int64_t rows = tx.Scalar("SELECT COUNT(*) FROM bets WHERE user_id = ? AND number = ?", {first.uid, w + 1});
      EXPECT_GE(rows, before[w]) << "worker " << w;
      bets += rows;
    }
    EXPECT_LT(bets, total());  // one moment during the writes, not their end
    EXPECT_EQ(tx.Scalar("SELECT COUNT(*) FROM ledger WHERE reason = 'lucky_number_bet'"), bets);
  });
  store.reset();

  // The restored folder serves: the same account signs in again.
  ServerProcess again(restored);
  TestClient back(again.Port(), clock, "device-backup");
  EXPECT_EQ(back.Login().json["uid"], first.uid);
}

TEST_F(BackupTest, AdminCommandsBesideARunningServerLeaveItsStoreAlone) {
  const std::string dataDir = dir + "/data";
  auto process = std::make_unique<ServerProcess>(dataDir, dir + "/server.log");
  TestClient client(process->Port(), clock, "device-admin");
  ASSERT_EQ(client.Login().status, 200);
  const std::string shm = server::StorePath(dataDir) + "-shm";
  EXPECT_TRUE(SomeoneHoldsTheStore(shm)) << "the server holds no lock on its store";
  for (int i = 0; i < 3; ++i) {
    std::string said;
    ASSERT_EQ(Admin({"--data", dataDir, "users"}, &said), 0) << said;
    EXPECT_EQ(client.Login().status, 200);
  }
  EXPECT_TRUE(SomeoneHoldsTheStore(shm));
  const int status = process->Kill(SIGTERM);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the server ended with status " << status;
}

TEST_F(BackupTest, RefusesWhatWouldLoseOrDamageData) {
  const std::string dataDir = dir + "/data", backup = dir + "/store.backup";
  server::OpenDataStore(dataDir, server::DevelopmentSettings());
  std::string said;
  ASSERT_EQ(Admin({"--data", dataDir, "backup", backup}, &said), 0) << said;

  // Never over an existing file, never into a folder that holds anything.
  EXPECT_EQ(Admin({"--data", dataDir, "backup", backup}, &said), 1);
  EXPECT_NE(said.find("exists already"), std::string::npos) << said;
  fs::create_directories(dir + "/busy");
  std::ofstream(dir + "/busy/notes.txt") << "keep me";
  EXPECT_EQ(Admin({"--data", dir + "/busy", "restore", backup}, &said), 1);
  EXPECT_NE(said.find("not empty"), std::string::npos) << said;
  EXPECT_FALSE(fs::exists(server::StorePath(dir + "/busy")));

  // Files that are not a sound store are refused and leave nothing behind.
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string good;
  {
    std::ifstream in(backup, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    good = text.str();
  }
  std::string flipped = good;
  for (std::size_t i = 4096; i < flipped.size() && i < 4096 + 2000; ++i) flipped[i] = static_cast<char>(~flipped[i]);
  for (const Case& c : {Case{"empty", ""}, Case{"text", "not a database at all"}, Case{"truncated", good.substr(0, 5000)},
                        Case{"scrambled", flipped}}) {
    std::string file = dir + "/" + c.name + ".backup", target = dir + "/restore-" + c.name;
    std::ofstream(file, std::ios::binary) << c.bytes;
    EXPECT_EQ(Admin({"--data", target, "restore", file}, &said), 1) << c.name << ": " << said;
    EXPECT_FALSE(fs::exists(server::StorePath(target))) << c.name;
  }
}

}  // namespace
}  // namespace server_test
