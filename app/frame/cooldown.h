#pragma once
// When the player last did certain rewarded or promoted things on this device, and whether
// they may be done (or offered) again. Every Is...Cooldown() answers true when the action is
// allowed now. All state lives in the key-value store as 32-bit integers.
#include <cstdint>

namespace app {

class Cooldown {
 public:
  static Cooldown& only();

  bool IsCastGemCooldown() const;
  void CastGem();
  bool IsEarnCooldown();
  void Earn();
  bool IsPromoCooldown() const;
  void Promo();
  bool IsSlotMachineCooldown();
  void SlotMachine();
  int32_t SlotMachineTimes() const;  // plays left today
  void SlotMachineReset();
  bool IsLukcyNumberBadgeCooldown() const;
  void LukcyNumberBadge();
  bool IsLukcyNumberShopCooldown() const;
  void LukcyNumberShop();
  bool IsLukcyNumberGameCooldown() const;
  void LukcyNumberGame();

  static constexpr int32_t kEarnPerHour = 5;
  static constexpr int32_t kSlotMachinePerDay = 5;

 private:
  Cooldown() = default;
};

}  // namespace app
