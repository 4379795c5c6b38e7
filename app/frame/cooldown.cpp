/*
 * Gates actions by comparing a stored time stamp with the clock. The methods named for an action
 * record it, and the matching Is... methods read the stamp back, so callers ask first and record
 * afterwards. Two of the gates also keep a count, which they clear themselves once its period is
 * over.
 */
#include "app/frame/cooldown.h"

#include <ctime>

#include "app/net/session_config.h"
#include "app/platform/engine.h"

namespace app {
namespace {

constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 86400;

engine::KeyValueStore& Store() { return engine::KeyValueStore::Current(); }
int64_t Now() { return engine::Clock::Current().UnixSeconds(); }

// Stored times are truncated to 32 bits, as the store keeps them.
void Stamp(const char* key) { Store().SetInt(key, static_cast<int32_t>(Now())); }
// A key never written reads as 0, so the elapsed time is the whole Unix time and a first use is
// allowed.
int64_t Elapsed(const char* key) { return Now() - int64_t{Store().GetInt(key, 0)}; }

// Day of the month in local time; the offset of the epoch is used for both instants, so
// daylight saving never moves the day boundary.
int DayOfMonth(int64_t unixSeconds) {
  // With an offset of 7200, 82800 (23:00 UTC on the 1st) becomes 90000, which falls on the 2nd.
  std::time_t t = static_cast<std::time_t>(unixSeconds + engine::Clock::Current().LocalOffsetSecondsAt(0));
  std::tm tm{};
  gmtime_r(&t, &tm);
  return tm.tm_mday;
}

bool SameLocalDay(const char* key) {
  return DayOfMonth(Store().GetInt(key, 0)) == DayOfMonth(Now());
}

// Both tests are needed: the day of the month alone would take the 5th of one month for the 5th of
// the next, and 24 hours alone would ignore midnight.
bool OncePerLocalDay(const char* key) { return Elapsed(key) > kDay || !SameLocalDay(key); }

}  // namespace

Cooldown& Cooldown::only() {
  static Cooldown cooldown;
  return cooldown;
}

bool Cooldown::IsCastGemCooldown() const { return Elapsed("CAST_GEM_TS") > GlobalConfig::targetGemCooldown; }
void Cooldown::CastGem() { Stamp("CAST_GEM_TS"); }

bool Cooldown::IsEarnCooldown() {
  // Every Earn() renews the stamp, so the hour runs from the latest one, not from the first.
  if (Elapsed("AD_EARN_TAP_TS") <= kHour) return Store().GetInt("AD_EARN_TIMES", 0) < kEarnPerHour;
  Store().SetInt("AD_EARN_TIMES", 0);
  return true;
}
void Cooldown::Earn() {
  Store().SetInt("AD_EARN_TIMES", Store().GetInt("AD_EARN_TIMES", 0) + 1);
  Stamp("AD_EARN_TAP_TS");
}

bool Cooldown::IsPromoCooldown() const { return Elapsed("PROMO_SHOW_TS") > kDay; }
void Cooldown::Promo() { Stamp("PROMO_SHOW_TS"); }

bool Cooldown::IsSlotMachineCooldown() {
  if (Elapsed("SLOT_MACHINE_TS") <= kDay && SameLocalDay("SLOT_MACHINE_TS"))
    return Store().GetInt("SLOT_MACHINE_TIMES", 0) < kSlotMachinePerDay;
  Store().SetInt("SLOT_MACHINE_TIMES", 0);
  return true;
}
void Cooldown::SlotMachine() {
  Stamp("SLOT_MACHINE_TS");
  Store().SetInt("SLOT_MACHINE_TIMES", Store().GetInt("SLOT_MACHINE_TIMES", 0) + 1);
}
// Uses the stored count as it stands; a count from an earlier day is cleared by
// IsSlotMachineCooldown(), so call that first.
int32_t Cooldown::SlotMachineTimes() const { return kSlotMachinePerDay - Store().GetInt("SLOT_MACHINE_TIMES", 0); }
void Cooldown::SlotMachineReset() {
  Store().SetInt("SLOT_MACHINE_TIMES", 0);
  Store().SetInt("SLOT_MACHINE_TS", 0);
}

bool Cooldown::IsLukcyNumberBadgeCooldown() const { return OncePerLocalDay("LUCKY_BADGE_TS"); }
void Cooldown::LukcyNumberBadge() { Stamp("LUCKY_BADGE_TS"); }
bool Cooldown::IsLukcyNumberShopCooldown() const { return OncePerLocalDay("LUCKY_SHOP_TS"); }
void Cooldown::LukcyNumberShop() { Stamp("LUCKY_SHOP_TS"); }
bool Cooldown::IsLukcyNumberGameCooldown() const { return OncePerLocalDay("LUCKY_GAME_TS"); }
void Cooldown::LukcyNumberGame() { Stamp("LUCKY_GAME_TS"); }

}  // namespace app
