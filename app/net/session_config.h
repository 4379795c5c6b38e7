#pragma once
// Per-user and global configuration from the server, held for the life of the process.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/net/records.h"

namespace app {

struct UserConfig {
  static inline int32_t checkinDays = 0;
  static inline bool checkinToday = true;
  static inline std::vector<Checkin> checkinList;
  static inline int32_t lotteryMax = 0;
  // Looks used up until the lottery status has arrived.
  static inline int32_t lotteryTodayTotal = 1000;
  static inline std::vector<int32_t> lotteryList;
  static inline std::vector<std::string> areaList;
  static inline std::set<int32_t> weapons;
  static inline int32_t inviteReward = 0;
  static inline int32_t codeReward = 0;
  static inline int32_t universalCurrency = 0;

  static void ResetForTests();
};

struct GlobalConfig {
  static inline int32_t weaponCount = 16;
  static inline std::optional<std::string> updateVersion;
  static inline std::optional<std::string> updateUrl;
  static inline std::optional<std::string> shareText;
  static inline std::optional<std::string> shareLink;
  static inline bool shareShortLink = false;
  static inline int32_t inviteReward = 0;
  static inline int32_t codeReward = 0;
  static inline int32_t lotteryMax = 0;
  static inline std::shared_ptr<BettingPool> currentBettingPool;
  static inline std::optional<std::string> promoApp;
  static inline std::optional<std::string> promoIcon;
  static inline std::optional<std::string> promoPicture;
  static inline int32_t betMinCurrency = 100;
  static inline int32_t targetGemCooldown = 20;
  static inline int32_t targetGemRND = 3;

  static void ResetForTests();
};

}  // namespace app
