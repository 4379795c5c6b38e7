// Sign-in, configuration and account operations, and the shared answer rules.
#include <algorithm>

#include "app/host/bridge.h"
#include "app/net/answer_reader.h"
#include "app/net/client.h"
#include "app/net/net_hooks.h"
#include "app/net/player.h"
#include "app/net/security.h"
#include "app/net/session_config.h"
#include "app/net/user.h"

namespace app {

using answer::Has;
using answer::Member;
using answer::ToInt;
using answer::ToText;

// Returns the change, or 0 when "variation" is absent. The balance is not added up here but taken
// from "currentAmount": {"variation":50,"currentAmount":1250} sets currencyDelta to 50 and
// currency to 1250 and returns 50. A member that is absent leaves its field as it was.
int32_t Client::UpdateCurrency(const Json& jsonNode, bool autoUpdate) {
  int32_t result = 0;
  auto& user = User::only();
  if (auto* v = Member(jsonNode, "variation")) {
    user.currencyDelta = ToInt(*v);
    result = user.currencyDelta;
  }
  if (auto* v = Member(jsonNode, "currentAmount")) user.currency = ToInt(*v);
  // A caller that shows the new balance later, such as SlotMachineGo(), passes false and keeps the
  // hook quiet.
  if (autoUpdate) NetHooks::BalanceChanged();
  return result;
}

// Adds the weapon named by "propCode" to UserConfig and returns its number, or -1 when there is
// none: "weapon_12" gives 12, "weapon_default" and "weapon_x" give -1.
int32_t Client::UpdateWeapons(const Json& jsonNode) {
  auto* code = Member(jsonNode, "propCode");
  if (!code) return -1;
  std::string c = ToText(*code);
  if (c.find("weapon_") == std::string::npos || c.find("default") != std::string::npos) return -1;
  // The test above has found "weapon_", so there is an underscore for rfind() to stop at.
  std::string last = c.substr(c.rfind('_') + 1);
  // "weapon_" with no number after it names no weapon: skipped.
  auto n = answer::ToStrictInt(Json(last));
  // ToStrictInt() also takes a sign and white space around the digits; the digit test keeps out
  // "weapon_+3" and "weapon_ 3".
  if (!n || last.empty() || !std::all_of(last.begin(), last.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
    return -1;
  UserConfig::weapons.insert(*n);
  return *n;
}

void Client::Login(std::function<void(bool, std::optional<std::string>)> callback) {
  auto& user = User::only();
  Json data = Json::object();
  data["accesstoken"] = user.idToken && !user.idToken->empty() ? *user.idToken : DEFAULT_ACCESS_TOKEN();
  data["loginType"] = static_cast<int32_t>(user.from);
  data["root"] = Bridge::IsRoot();
  data["vpn"] = Bridge::IsVPN();
  data["imsi"] = Bridge::GetIMSI();
  data["countrycode"] = Bridge::GetCountryCode();
  engine::Log::Info("Login Login Login");
  // Goes out plain, since the key that Post() seals with comes in this very answer, as "pubKey".
  StartPost("login", false, std::move(data),
            [callback](bool ok, const Json& answer, const std::optional<std::string>& error) {
              if (!ok) {
                callback(false, error);
                return;
              }
              auto& u = User::only();
              // Members are taken one by one; one that is absent keeps the value it had before
              // this sign-in.
              if (auto* v = Member(answer, "uid")) u.uid = ToInt(*v);
              if (auto* v = Member(answer, "pubKey")) u.publicKey = ToText(*v);
              if (auto* v = Member(answer, "isWriteCode")) u.inviter = ToInt(*v) > 0;
              if (auto* v = Member(answer, "firstLogin")) u.firstLogin = ToInt(*v) > 0;
              if (auto* v = Member(answer, "diamond")) u.currency = ToInt(*v);
              if (auto* v = Member(answer, "maxLevel")) Player::only().maxLevel = ToInt(*v);
              // The server sends permissions and User keeps limits, so the sense is turned round
              // here and in the two lines below: 1 gives false, 0 gives true. The flag has to be a
              // number; ToInt() turns a JSON true into 0, which sets the limit.
              if (auto* v = Member(answer, "allowShowAd")) u.limitAd = ToInt(*v) <= 0;
              if (auto* v = Member(answer, "allowWithdraw")) u.limitShop = ToInt(*v) <= 0;
              if (auto* v = Member(answer, "allowLogin")) u.limitLogin = ToInt(*v) <= 0;
              // The ad network names the viewer in each proof; a doubled reward is paid only
              // against a view of the player who claims it, whichever way they signed in.
              Bridge::SetAdUserId(std::to_string(u.uid));
              // Comes last, so the caller finds the uid, key and limits in place and can start
              // encrypted requests at once.
              callback(true, std::nullopt);
            });
}

namespace {

// The configuration object inside the encrypted blob, or nothing (logged) when it cannot be
// read.
std::optional<Json> OpenGlobalConfig(const Json& answer) {
  auto* blob = Member(answer, "systemConfig");
  if (!blob || !blob->is_string()) {
    engine::Log::Error("Global config: no \"systemConfig\"");
    return std::nullopt;
  }
  std::string error;
  auto config = common::OpenConfigBlob(blob->get<std::string>(), Client::AesKey(), &error);
  if (!config || !config->is_object()) {
    engine::Log::Error("Global config: " + (error.empty() ? std::string("not an object") : error));
    return std::nullopt;
  }
  return config;
}

}  // namespace

void Client::FetchGlobalConfig(Done callback) {
  StartGet("v2/config", {}, [callback](bool ok, const Json& answer, const std::optional<std::string>&) {
    if (!ok) {
      callback(false);
      return;
    }
    auto config = OpenGlobalConfig(answer);
    if (!config) {
      callback(false);
      return;
    }
    const Json& c = *config;
    // Decimal-text members are checked before anything is applied: one that does not parse
    // fails the whole answer and changes nothing.
    const char* strictKeys[] = {"shareShortLink", "inviteReward", "codeReward", "betMinCurrency",
                                "targetGemCooldown", "targetGemRND"};
    // Holds just the members that were present, so count() below tells an absent one, whose
    // setting stays as it is, from one sent as 0.
    std::map<std::string, int32_t> strict;
    for (const char* key : strictKeys) {
      if (auto* v = Member(c, key)) {
        // The text "25" passes as 25; "2.5" or "25x" fails the whole answer.
        auto n = answer::ToStrictInt(*v);
        if (!n) {
          engine::Log::Error(std::string("Global config: \"") + key + "\" is not a decimal number");
          callback(false);
          return;
        }
        strict[key] = *n;
      }
    }
    if (auto* v = Member(c, "reviewVersion")) {
      // The limits are only set here, not lifted: another version leaves them as they were.
      // Login() writes the same fields, so a later sign-in can change them again.
      if (ToText(*v) == Bridge::Version()) {
        User::only().limitAd = true;
        User::only().limitShop = true;
      }
    }
    auto text = [&](const char* key, std::optional<std::string>& field) {
      if (auto* v = Member(c, key)) field = ToText(*v);
    };
    text("updateVersion", GlobalConfig::updateVersion);
    text("updateUrl", GlobalConfig::updateUrl);
    text("shareText", GlobalConfig::shareText);
    text("shareLink", GlobalConfig::shareLink);
    if (strict.count("shareShortLink")) GlobalConfig::shareShortLink = strict["shareShortLink"] > 0;
    if (strict.count("inviteReward")) GlobalConfig::inviteReward = strict["inviteReward"];
    if (strict.count("codeReward")) GlobalConfig::codeReward = strict["codeReward"];
    // Read leniently, unlike the strict members: a text that holds no number gives 0 and the rest
    // of the answer still counts.
    if (auto* v = Member(c, "lotteryMax")) GlobalConfig::lotteryMax = ToInt(*v);
    text("promoApp", GlobalConfig::promoApp);
    text("promoIcon", GlobalConfig::promoIcon);
    text("promoPicture", GlobalConfig::promoPicture);
    if (strict.count("betMinCurrency")) GlobalConfig::betMinCurrency = strict["betMinCurrency"];
    if (strict.count("targetGemCooldown")) GlobalConfig::targetGemCooldown = strict["targetGemCooldown"];
    if (strict.count("targetGemRND")) GlobalConfig::targetGemRND = strict["targetGemRND"];
    callback(true);
  });
}

void Client::RealTimeReward(Json json, bool autoUpdate, DoneInt callback) {
  StartPost("reward/real_time_reward", true, std::move(json),
            [callback, autoUpdate](bool ok, const Json& answer, const std::optional<std::string>&) {
              if (!ok) {
                callback(false, 0);
                return;
              }
              callback(true, UpdateCurrency(answer, autoUpdate));
            });
}

void Client::SetAttribute(std::vector<std::string> attributeNameList, Done callback) {
  Json list = Json::array();
  for (const auto& name : attributeNameList) {
    Json item = Json::object();
    item["attributeName"] = name;
    // The value is taken when the operation starts; a change made while the request waits in
    // Post() is not sent with it.
    item["attributeValue"] = Attribute::only().GetValue(name);
    list.push_back(std::move(item));
  }
  Json data = Json::object();
  data["attributeDtos"] = std::move(list);
  StartPost("save_attributes", true, std::move(data),
            [callback](bool ok, const Json&, const std::optional<std::string>&) { callback(ok); });
}

void Client::GetAttribute(std::vector<std::string> attributeNameList, Done callback) {
  Json names = Json::array();
  for (const auto& name : attributeNameList) names.push_back(name);
  Json data = Json::object();
  data["attributeNames"] = std::move(names);
  StartPost("get_attributes", true, std::move(data),
            [callback](bool ok, const Json& answer, const std::optional<std::string>&) {
              if (!ok || !answer.is_array()) {
                callback(false);
                return;
              }
              for (const auto& item : answer) {
                auto* name = Member(item, "attributeName");
                auto* value = Member(item, "attributeValue");
                // One unusable element is passed over and the others still apply, so the callback
                // can hear true although some names were not updated.
                if (!name || !value || !value->is_string()) continue;
                std::string n = ToText(*name);
                // Names that Attribute does not have are left out, so the server may send more
                // than this app knows.
                if (Attribute::ContainProperty(n)) Attribute::only().SetValue(n, value->get<std::string>());
              }
              callback(true);
            });
}

void Client::UniversalRewardCurrency(DoneInt callback) {
  StartGet("reward/level_up_not_ad_reward_num", {},
           [callback](bool ok, const Json& answer, const std::optional<std::string>&) {
             // The whole answer is a bare number such as 30. The text "30" is refused here,
             // although ToInt() could read it.
             if (!ok || !answer.is_number()) {
               callback(false, 0);
               return;
             }
             callback(true, ToInt(answer));
           });
}

void Client::Feedback(std::string content, Done callback) {
  Json data = Json::object();
  data["feedback"] = std::move(content);
  StartPost("feedback", true, std::move(data),
            [callback](bool ok, const Json&, const std::optional<std::string>&) { callback(ok); });
}

void Client::WeaponList(Done callback) {
  StartGet("user_prop/get_user_props", {{"uid", int64_t{User::only().uid}}},
           [callback](bool ok, const Json& answer, const std::optional<std::string>&) {
             if (!ok || !answer.is_array()) {
               callback(false);
               return;
             }
             // Elements that name no numbered weapon add nothing. Weapons are only added: one
             // already in UserConfig stays even when this list lacks it.
             for (const auto& item : answer) UpdateWeapons(item);
             callback(true);
           });
}

void Client::Weapon(DoneInt callback) {
  StartPost("user_prop/buy_random_prop", true, Json::object(),
            [callback](bool ok, const Json& answer, const std::optional<std::string>&) {
              if (!ok) {
                callback(false, -1);
                return;
              }
              // The weapon is stored before UpdateCurrency() calls the balance hook, so listeners
              // already find it. The callback may hear true with -1: the request succeeded, but
              // the answer names no numbered weapon.
              int32_t n = UpdateWeapons(answer);
              if (auto* v = Member(answer, "assetVariationParam"); v && v->is_object()) UpdateCurrency(*v, true);
              callback(true, n);
            });
}

}  // namespace app
