/*
 * Checks how long each limited action stays blocked after it is recorded. A manual clock stands in
 * for real time, so the tests can step to the exact second where a limit ends. Three kinds of
 * limit are covered: a plain waiting time, a count within a window of an hour, and a count for
 * each local calendar day. The records live in the key-value store, which some tests read directly
 * to check what was saved.
 */
#include "app/frame/cooldown.h"

#include <gtest/gtest.h>

#include "app/net/session_config.h"
#include "app/platform/engine.h"
#include "tests/engine/core/engine_fixture.h"

namespace {

using app::Cooldown;

class CooldownTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    clock = std::make_shared<engine::ManualClock>(1'700'000'000, 0);
    engine::Clock::Set(clock);
    app::GlobalConfig::current = {};
  }
  // Local midnight (at the clock's offset) of the local day holding `unix`, plus seconds.
  int64_t LocalMidnightAfter(int64_t unix, int offset) {
    // Shifts into local time, counts whole days, steps to the next one and shifts back. With
    // offset 0, 1700000000 / 86400 is 19675, so the result is 19676 * 86400 = 1700006400, the
    // first midnight after the given time.
    int64_t local = unix + offset;
    return (local / 86400 + 1) * 86400 - offset;
  }
  Cooldown& cd() { return Cooldown::only(); }
  std::shared_ptr<engine::ManualClock> clock;
};

// The Is...Cooldown checks return true when the action is allowed, not while it is waiting.
// SlotMachineTimes counts the plays left, so it starts at 5.
TEST_F(CooldownTest, FreshInstallAllowsEverything) {
  EXPECT_TRUE(cd().IsCastGemCooldown());
  EXPECT_TRUE(cd().IsEarnCooldown());
  EXPECT_TRUE(cd().IsPromoCooldown());
  EXPECT_TRUE(cd().IsSlotMachineCooldown());
  EXPECT_EQ(cd().SlotMachineTimes(), 5);
  EXPECT_TRUE(cd().IsLukcyNumberBadgeCooldown());
  EXPECT_TRUE(cd().IsLukcyNumberShopCooldown());
  EXPECT_TRUE(cd().IsLukcyNumberGameCooldown());
}

TEST_F(CooldownTest, SimpleWaitingTimesAreStrict) {
  struct Case {
    const char* name;
    std::function<void()> record;
    std::function<bool()> allowed;
    int64_t limit;
  } cases[] = {
      {"gem", [&] { cd().CastGem(); }, [&] { return cd().IsCastGemCooldown(); }, 20},
      {"promo", [&] { cd().Promo(); }, [&] { return cd().IsPromoCooldown(); }, 86400},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    clock->SetUnixSeconds(1'700'000'000);
    c.record();
    // Exactly at the limit the action is still blocked; it opens one second later. For the gem
    // that means blocked at 20 s and allowed at 21 s.
    clock->Advance(c.limit);
    EXPECT_FALSE(c.allowed());
    clock->Advance(1);
    EXPECT_TRUE(c.allowed());
    // A stored time in the future blocks until it has passed by the limit.
    clock->SetUnixSeconds(1'700'000'000);
    c.record();
    clock->SetUnixSeconds(1'700'000'000 - 1000);
    EXPECT_FALSE(c.allowed());
  }
  // The gem limit comes from the server's configuration.
  app::GlobalConfig::targetGemCooldown = 60;
  clock->SetUnixSeconds(1'700'000'000);
  cd().CastGem();
  // 30 s would be enough under the limit of 20 s tested above, so a refusal here shows that the 60
  // is in use.
  clock->Advance(30);
  EXPECT_FALSE(cd().IsCastGemCooldown());
}

// The hour runs from the latest earn, not the first. The five fall at 0, 3000, 6000, 9000 and
// 12000 s, so the first is far more than an hour old when the sixth is refused.
TEST_F(CooldownTest, FiveEarnsPerHourWindow) {
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(cd().IsEarnCooldown()) << i;
    cd().Earn();
    clock->Advance(3000);  // each within an hour of the previous
  }
  EXPECT_FALSE(cd().IsEarnCooldown());
  clock->Advance(600);  // exactly an hour after the last one
  EXPECT_FALSE(cd().IsEarnCooldown());
  clock->Advance(1);
  EXPECT_TRUE(cd().IsEarnCooldown());
  // No earn was recorded since the refusal, so it is the check itself that puts the stored count
  // back to 0.
  EXPECT_EQ(engine::KeyValueStore::Current().GetInt("AD_EARN_TIMES"), 0);
}

TEST_F(CooldownTest, SlotMachineFivePerLocalDay) {
  for (int offset : {0, 8 * 3600, -5 * 3600, 5 * 3600 + 1800}) {
    SCOPED_TRACE(offset);
    clock->SetLocalOffset(offset);
    int64_t midnight = LocalMidnightAfter(1'700'000'000, offset);
    clock->SetUnixSeconds(midnight - 3600);  // 23:00 local
    // The midnights do not rise from pass to pass: the one for -5 h comes before the one for +8 h.
    // Without the reset, a play stored by an earlier pass could lie in the future.
    cd().SlotMachineReset();
    for (int i = 0; i < 5; ++i) {
      EXPECT_TRUE(cd().IsSlotMachineCooldown());
      cd().SlotMachine();
    }
    EXPECT_FALSE(cd().IsSlotMachineCooldown());
    EXPECT_EQ(cd().SlotMachineTimes(), 0);
    clock->SetUnixSeconds(midnight - 1);
    EXPECT_FALSE(cd().IsSlotMachineCooldown());
    clock->SetUnixSeconds(midnight);
    EXPECT_TRUE(cd().IsSlotMachineCooldown());
    EXPECT_EQ(cd().SlotMachineTimes(), 5);
    // A refill resets both keys.
    cd().SlotMachine();
    cd().SlotMachineReset();
    // The default of -1 tells a stored 0 from a missing key: the reset has to write the value.
    EXPECT_EQ(engine::KeyValueStore::Current().GetInt("SLOT_MACHINE_TS", -1), 0);
    EXPECT_EQ(cd().SlotMachineTimes(), 5);
  }
}

TEST_F(CooldownTest, LuckyNumberOncePerLocalDay) {
  struct Case {
    std::function<void()> record;
    std::function<bool()> allowed;
  } cases[] = {
      {[&] { cd().LukcyNumberBadge(); }, [&] { return cd().IsLukcyNumberBadgeCooldown(); }},
      {[&] { cd().LukcyNumberShop(); }, [&] { return cd().IsLukcyNumberShopCooldown(); }},
      {[&] { cd().LukcyNumberGame(); }, [&] { return cd().IsLukcyNumberGameCooldown(); }},
  };
  for (int offset : {0, 3 * 3600, -7 * 3600}) {
    clock->SetLocalOffset(offset);
    int64_t midnight = LocalMidnightAfter(1'700'000'000, offset);
    for (auto& c : cases) {
      // Recording one minute before midnight shows that the calendar day decides and not 24 hours:
      // the action opens again after only 60 s.
      clock->SetUnixSeconds(midnight - 60);  // 23:59 local
      c.record();
      EXPECT_FALSE(c.allowed());
      clock->SetUnixSeconds(midnight - 1);
      EXPECT_FALSE(c.allowed());
      clock->SetUnixSeconds(midnight);
      EXPECT_TRUE(c.allowed());
      // More than a day later is always allowed, even on the same day of another month.
      clock->SetUnixSeconds(midnight - 60);
      c.record();
      clock->SetUnixSeconds(midnight - 60 + 30 * 86400);
      EXPECT_TRUE(c.allowed());
    }
  }
}

TEST_F(CooldownTest, TimesAreStoredAs32BitIntegersAndSurviveRestart) {
  cd().CastGem();
  // 1700000000 still fits a signed 32-bit integer, whose largest value is 2147483647.
  EXPECT_EQ(engine::KeyValueStore::Current().GetInt("CAST_GEM_TS"), 1'700'000'000);
  // A new store object reads the same file, as after a restart.
  engine::KeyValueStore reread(engine::KeyValueStore::Current().file());
  EXPECT_EQ(reread.GetInt("CAST_GEM_TS"), 1'700'000'000);
}

}  // namespace
