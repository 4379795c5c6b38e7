/*
 * Builds the configuration object from the settings and seals it with the configured AES key into
 * the single member the answer carries.
 */
#include "server/config_answer.h"

#include "common/config_blob.h"
#include "server/api_error.h"

namespace server {

common::Json GlobalConfigObject(const Settings& settings) {
  const Economy& e = settings.economy;
  // Works on a copy, so the settings stay as they are. The assignments below replace free-form
  // members of the same name.
  common::Json config = settings.globalConfig;
  config["inviteReward"] = std::to_string(e.inviterReward);
  config["codeReward"] = std::to_string(e.inviteeReward);
  config["lotteryMax"] = e.wheelAdDrawsPerDay;
  config["betMinCurrency"] = std::to_string(e.luckyBetMin);
  config["targetGemCooldown"] = std::to_string(e.targetGemCooldownSeconds);
  config["targetGemRND"] = std::to_string(e.targetGemRnd);
  config["promoApp"] = settings.promotion.app;
  config["promoIcon"] = settings.promotion.icon;
  config["promoPicture"] = settings.promotion.picture;
  return config;
}

common::Json ConfigAnswer(const Settings& settings) {
  std::optional<std::string> blob = common::SealConfigBlob(GlobalConfigObject(settings), settings.configAesKey);
  // Without a sealed blob the request fails with 500 rather than sending an answer that lacks its
  // configuration.
  if (!blob) Refuse(codes::kInternal, 500);
  common::Json answer = common::Json::object();
  answer["systemConfig"] = *blob;
  return answer;
}

}  // namespace server
