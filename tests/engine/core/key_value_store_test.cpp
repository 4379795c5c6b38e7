#include "engine/core/key_value_store.h"

#include <fstream>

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
  std::ofstream(s.file()) << "{not json";
  LogCapture cap;
  KeyValueStore again(s.file());
  EXPECT_FALSE(again.HasKey("name"));
  EXPECT_TRUE(cap.Contains("unreadable"));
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
