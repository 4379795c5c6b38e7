#include "engine/core/key_value_store.h"

#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "engine/core/data_paths.h"
#include "engine/core/random.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

class KeyValueStoreTest : public enginetest::EngineTest {};

TEST_F(KeyValueStoreTest, ValuesSurviveARestart) {
  {
    auto& s = KeyValueStore::Current();
    s.SetInt("mute", 1);
    s.SetString("uid", "42");
    s.SetInt("SLOT_MACHINE_TIMES", -3);
  }
  Engine::Reset();  // a new engine reads the file again
  auto& s = KeyValueStore::Current();
  EXPECT_EQ(s.GetInt("mute"), 1);
  EXPECT_EQ(s.GetString("uid"), "42");
  EXPECT_EQ(s.GetInt("SLOT_MACHINE_TIMES"), -3);
  EXPECT_EQ(s.GetInt("missing", 7), 7);
  EXPECT_EQ(s.GetInt("uid", 9), 9) << "a text value is not an integer";
  s.DeleteKey("uid");
  EXPECT_FALSE(s.HasKey("uid"));
}

TEST_F(KeyValueStoreTest, WritesLeaveNoTemporaryFilesAndBadFilesStartEmpty) {
  auto& s = KeyValueStore::Current();
  s.SetString("name", "Ann");
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dataDir)) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1);
  EXPECT_EQ(std::filesystem::status(s.file()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// Found: a store path that is a symlink to /dev/zero was read until memory ran out, and a FIFO
// blocked the start for ever. Anything but a small regular file is a damaged store: kept aside
// (never followed or read), the app starts empty, and the next write makes a new file.
TEST_F(KeyValueStoreTest, ADamagedStoreIsKeptAsideAndTheAppStartsEmpty) {
  const std::filesystem::path file = dataDir / "store.json";
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* why;
  };
  const Case cases[] = {
      {"not JSON", [&] { std::ofstream(file) << "{not json"; }, "unreadable"},
      {"symlink to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", file); }, "symbolic link"},
      {"FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "not a regular file"},
      {"folder", [&] { std::filesystem::create_directory(file); }, "not a regular file"},
      {"huge file", [&] {
         std::ofstream(file).put('{');
         std::filesystem::resize_file(file, 2u << 20);
       }, "too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    c.make();
    LogCapture cap;
    KeyValueStore store(file);
    EXPECT_FALSE(store.HasKey("name"));
    EXPECT_TRUE(cap.Contains(c.why)) << c.why;
    EXPECT_TRUE(cap.Contains("kept aside"));
    // The damaged thing is beside the store, untouched; the store itself is gone until written.
    int aside = 0;
    for (auto& e : std::filesystem::directory_iterator(dataDir)) {
      if (e.path().filename().string().rfind("store.json.damaged-", 0) == 0) ++aside;
    }
    EXPECT_EQ(aside, 1);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(file)));
    store.SetString("name", "Ann");
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)));
    EXPECT_EQ(KeyValueStore(file).GetString("name"), "Ann");
  }
}

TEST(RandomTest, SeededSequencesRepeatAndStayInRange) {
  Random::Seed(7);
  std::vector<int> first;
  for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 5));
  Random::Seed(7);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 5), first[i]);
  for (int v : first) EXPECT_TRUE(v >= 0 && v < 5);
  EXPECT_EQ(Random::Range(3, 3), 3);
  for (int i = 0; i < 100; ++i) {
    float f = Random::Range(1.5f, 2.5f);
    EXPECT_TRUE(f >= 1.5f && f <= 2.5f);
  }
}

}  // namespace
