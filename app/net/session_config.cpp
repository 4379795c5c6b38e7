/*
 * Puts the per-user and global settings back to their starting values, field by field, through the
 * static references into `current`. The literals repeat the defaults of the Values structs, so
 * both must change together.
 */
#include "app/net/session_config.h"

namespace app {

void UserConfig::ResetForTests() {
  checkinDays = 0;
  checkinToday = true;
  checkinList.clear();
  lotteryMax = 0;
  lotteryTodayTotal = 1000;
  lotteryList.clear();
  areaList.clear();
  weapons.clear();
  inviteReward = 0;
  codeReward = 0;
  universalCurrency = 0;
}

void GlobalConfig::ResetForTests() {
  weaponCount = 16;
  updateVersion.reset();
  updateUrl.reset();
  shareText.reset();
  shareLink.reset();
  shareShortLink = false;
  inviteReward = 0;
  codeReward = 0;
  lotteryMax = 0;
  currentBettingPool.reset();
  promoApp.reset();
  promoIcon.reset();
  promoPicture.reset();
  betMinCurrency = 100;
  targetGemCooldown = 20;
  targetGemRND = 3;
}

}  // namespace app
