#pragma once
// Per-user and global configuration from the server, held for the life of the process.
// Each value's default is written once, in the Values struct; the class names it for callers
// (UserConfig::weapons). A test starts a fresh session with `UserConfig::current = {};`.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/net/records.h"

namespace app {

struct UserConfigValues {
  int32_t checkinDays = 0;
  bool checkinToday = true;
  std::vector<Checkin> checkinList;
  int32_t lotteryMax = 0;
  // Looks used up until the lottery status has arrived.
  int32_t lotteryTodayTotal = 1000;
  std::vector<int32_t> lotteryList;
  std::vector<std::string> areaList;
  std::set<int32_t> weapons;
  int32_t inviteReward = 0;
  int32_t codeReward = 0;
  int32_t universalCurrency = 0;
};

struct UserConfig {
  // What the session holds now; a fresh process starts from UserConfigValues{}.
  static inline UserConfigValues current;
  static inline int32_t& checkinDays = current.checkinDays;
  static inline bool& checkinToday = current.checkinToday;
  static inline std::vector<Checkin>& checkinList = current.checkinList;
  static inline int32_t& lotteryMax = current.lotteryMax;
  static inline int32_t& lotteryTodayTotal = current.lotteryTodayTotal;
  static inline std::vector<int32_t>& lotteryList = current.lotteryList;
  static inline std::vector<std::string>& areaList = current.areaList;
  static inline std::set<int32_t>& weapons = current.weapons;
  static inline int32_t& inviteReward = current.inviteReward;
  static inline int32_t& codeReward = current.codeReward;
  static inline int32_t& universalCurrency = current.universalCurrency;
};

struct GlobalConfigValues {
  int32_t weaponCount = 16;
  std::optional<std::string> updateVersion;
  std::optional<std::string> updateUrl;
  std::optional<std::string> shareText;
  std::optional<std::string> shareLink;
  bool shareShortLink = false;
  int32_t inviteReward = 0;
  int32_t codeReward = 0;
  int32_t lotteryMax = 0;
  std::shared_ptr<BettingPool> currentBettingPool;
  std::optional<std::string> promoApp;
  std::optional<std::string> promoIcon;
  std::optional<std::string> promoPicture;
  int32_t betMinCurrency = 100;
  int32_t targetGemCooldown = 20;
  int32_t targetGemRND = 3;
};

struct GlobalConfig {
  // What the session holds now; a fresh process starts from GlobalConfigValues{}.
  static inline GlobalConfigValues current;
  static inline int32_t& weaponCount = current.weaponCount;
  static inline std::optional<std::string>& updateVersion = current.updateVersion;
  static inline std::optional<std::string>& updateUrl = current.updateUrl;
  static inline std::optional<std::string>& shareText = current.shareText;
  static inline std::optional<std::string>& shareLink = current.shareLink;
  static inline bool& shareShortLink = current.shareShortLink;
  static inline int32_t& inviteReward = current.inviteReward;
  static inline int32_t& codeReward = current.codeReward;
  static inline int32_t& lotteryMax = current.lotteryMax;
  static inline std::shared_ptr<BettingPool>& currentBettingPool = current.currentBettingPool;
  static inline std::optional<std::string>& promoApp = current.promoApp;
  static inline std::optional<std::string>& promoIcon = current.promoIcon;
  static inline std::optional<std::string>& promoPicture = current.promoPicture;
  static inline int32_t& betMinCurrency = current.betMinCurrency;
  static inline int32_t& targetGemCooldown = current.targetGemCooldown;
  static inline int32_t& targetGemRND = current.targetGemRND;
};

}  // namespace app
