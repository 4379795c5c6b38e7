// Reward operations: check-in, lottery, level rewards, gems, invitations.
#include <algorithm>
#include <set>

#include "app/net/answer_reader.h"
#include "app/net/client.h"
#include "app/net/session_config.h"
#include "app/net/user.h"

namespace app {

using answer::Member;
using answer::ToInt;
using answer::ToText;

namespace {

// Nests a reward's own parameters under its type, the shape that the reward methods below hand to
// RealTimeReward. For example, "check_in" with {"isAd": true} gives {"rewardType": "check_in",
// "rewardParam": {"isAd": true}}.
Json RewardRequest(const char* type, Json param) {
  Json json = Json::object();
  json["rewardType"] = type;
  json["rewardParam"] = std::move(param);
  return json;
}

Json IsAdOnly(bool isAd) {
  Json p = Json::object();
  p["isAd"] = isAd;
  return p;
}

// Adds "uid" only when the id is above 0, so a request made without a user id omits the key
// instead of sending 0.
common::Query WithUid(common::Query query) {
  if (User::only().uid > 0) query["uid"] = int64_t{User::only().uid};
  return query;
}

}  // namespace

void Client::Checkin(bool isAd, DoneInt callback) {
  RealTimeReward(RewardRequest("check_in", IsAdOnly(isAd)), true, std::move(callback));
}

// The ad message is optional here, unlike in Earn: an empty or unreadable one leaves param an
// empty object and the request still goes out.
void Client::Lottery(bool isAd, std::string adMsg, DoneInt callback) {
  Json param = Json::object();
  // With isAd false the message is ignored even when it holds text.
  if (isAd && !adMsg.empty()) {
    auto parsed = ParseJson(adMsg);
    if (parsed && parsed->is_object()) {
      param = std::move(*parsed);
    } else {
      engine::Log::Error("Lottery: the ad message is not a JSON object: " + adMsg);
    }
  }
  // Must come after the parsed message has replaced param: set earlier it would be lost, and set
  // here it also wins over an "isAd" key inside the message.
  param["isAd"] = isAd;
  RealTimeReward(RewardRequest("lucky_wheel", std::move(param)), false, [callback](bool ok, int32_t variation) {
    if (!ok) {
      callback(false, 0);
      return;
    }
    // Counted only on success and before the callback, so a callback that reads the total already
    // sees this spin. LotteryStatus later overwrites this local count with the server's "num".
    UserConfig::lotteryTodayTotal += 1;
    callback(true, variation);
  });
}

// Takes either of two paths: a message that is not a JSON object fails without any request, and a
// good one becomes the reward's parameters. The amount that RealTimeReward reports is dropped, as
// Done carries only success.
void Client::Earn(std::string type, std::string adMsg, Done callback) {
  auto parsed = ParseJson(adMsg);
  if (!parsed || !parsed->is_object()) {
    // Without the ad's proof there is nothing the server could accept: fail now, once.
    engine::Log::Error("Earn: the ad message is not a JSON object: " + adMsg);
    if (engine::Component* host = myBehaviour()) {
      // The callback is a parameter, not a capture: a coroutine keeps its parameters in its own
      // frame, while captures live in the lambda object, a temporary that is gone when the next
      // frame resumes the task.
      host->StartTask([](Done cb) -> engine::Task {
        // Waiting a frame lets Earn return before the callback runs, so the caller is not
        // re-entered in the middle of its own call.
        co_await engine::NextFrame{};
        cb(false);
      }(std::move(callback)));
    }
    return;
  }
  Json param = std::move(*parsed);
  // Set after the message is taken over, so it replaces whatever "isAd" the message carried.
  param["isAd"] = true;
  RealTimeReward(RewardRequest(type.c_str(), std::move(param)), true,
                 [callback](bool ok, int32_t) { callback(ok); });
}

void Client::EarnNoAd(Done callback) {
  RealTimeReward(RewardRequest("level_up", IsAdOnly(false)), true, [callback](bool ok, int32_t) { callback(ok); });
}

void Client::CastGem(Done callback) {
  RealTimeReward(RewardRequest("target_gem", IsAdOnly(false)), true, [callback](bool ok, int32_t) { callback(ok); });
}

// Each key found in the answer updates its own setting, and an absent one leaves the earlier value
// in place. The settings are written before the callback, which can therefore read them.
void Client::CheckinStatus(Done callback) {
  auto& clock = engine::Clock::Wall();
  common::Query query{{"ts", clock.UnixSeconds()}, {"tz", common::TzText(clock.LocalOffsetSeconds())}};
  StartGet("new/checkIn/status", WithUid(std::move(query)),
           [callback](bool ok, const Json& answer, const std::optional<std::string>&) {
             if (ok) {
               if (auto* v = Member(answer, "checkIn")) UserConfig::checkinToday = answer::ToBool(*v);
               if (auto* v = Member(answer, "days")) UserConfig::checkinDays = ToInt(*v);
               // A missing or non-array "checkConfig" keeps the old list, while an empty array
               // clears it.
               if (auto* v = Member(answer, "checkConfig"); v && v->is_array()) {
                 // One entry per day: a repeated day keeps its first entry.
                 std::vector<app::Checkin> list;
                 std::set<int32_t> days;
                 for (const auto& item : *v) {
                   auto* day = Member(item, "day");
                   // An entry without a day has no place in the calendar and is skipped. The
                   // duplicate test below never sees it.
                   if (!day) continue;
                   int32_t d = ToInt(*day);
                   if (!days.insert(d).second) {
                     engine::Log::Error("Check-in status: day " + std::to_string(d) + " repeated");
                     continue;
                   }
                   // The stored day is one less than the server's: day 1 is kept as 0 and day 7 as
                   // 6. A missing "diamond" counts as 0, so the day still appears.
                   auto* diamond = Member(item, "diamond");
                   list.push_back({d - 1, diamond ? ToInt(*diamond) : 0});
                 }
                 // Entries may arrive in any order, and this puts them in day order. Repeats are
                 // already gone, so no two compare equal.
                 std::stable_sort(list.begin(), list.end(),
                                  [](const app::Checkin& a, const app::Checkin& b) { return a.day < b.day; });
                 UserConfig::checkinList = std::move(list);
               }
             }
             callback(ok);
           });
}

void Client::LotteryStatus(Done callback) {
  StartGet("new/luckyWheel/config", {{"uid", int64_t{User::only().uid}}},
           [callback](bool ok, const Json& answer, const std::optional<std::string>&) {
             if (ok) {
               if (auto* v = Member(answer, "prizes"); v && v->is_array()) {
                 // The set drops repeats and sorts upward: [50, 10, 50] is stored as 10, 50. The
                 // position of a prize in lotteryList therefore need not match its position in the
                 // answer.
                 std::set<int32_t> prizes;
                 for (const auto& p : *v) prizes.insert(ToInt(p));
                 UserConfig::lotteryList.assign(prizes.begin(), prizes.end());
               }
               if (auto* v = Member(answer, "num")) UserConfig::lotteryTodayTotal = ToInt(*v);
               if (auto* v = Member(answer, "max")) UserConfig::lotteryMax = ToInt(*v);
             }
             callback(ok);
           });
}

void Client::LevelUp(Done callback) {
  StartPost("new/game/levelUp", true, Json::object(),
            [callback](bool ok, const Json&, const std::optional<std::string>&) { callback(ok); });
}

// Success is reported with the diamonds earned by the code, failure with 0. A failed request
// leaves the inviter flag and the balance untouched.
void Client::InvitationCodeInput(std::string code, DoneInt callback) {
  Json data = Json::object();
  data["userCode"] = std::move(code);
  StartPost("new/writeInviteCode", true, std::move(data),
            [callback](bool ok, const Json& answer, const std::optional<std::string>&) {
              if (!ok) {
                callback(false, 0);
                return;
              }
              // Set before the balance update and the callback, so code run by either already sees
              // the flag.
              User::only().inviter = true;
              // The code pays this player at once: the balance and its badges follow the answer.
              UpdateCurrency(answer, true);
              // The code was accepted even if the answer names no amount, so a missing key gives
              // true with 0.
              auto* reward = Member(answer, "writeCodeDiamond");
              callback(true, reward ? ToInt(*reward) : 0);
            });
}

// A failed request and an answer without an "inviteeInfos" array both end as false with no list.
// An empty array gives true with an empty list, so the caller can tell a page without friends from
// an error.
void Client::FriendList(int32_t pageNum, int32_t pageSize, DoneList<Invitee> callback) {
  common::Query query{{"pageNum", int64_t{pageNum}}, {"pageSize", int64_t{pageSize}},
                      {"uid", int64_t{User::only().uid}}};
  StartGet("new/inviteLog", std::move(query),
           [callback](bool ok, const Json& answer, const std::optional<std::string>&) {
             auto* infos = ok ? Member(answer, "inviteeInfos") : nullptr;
             if (!infos || !infos->is_array()) {
               callback(false, std::nullopt);
               return;
             }
             std::vector<Invitee> list;
             for (const auto& item : *infos) {
               Invitee invitee;
               // Only the formatted date is kept, and an entry without "time" keeps an empty
               // string.
               if (auto* v = Member(item, "time")) invitee.time = answer::DateText(answer::ToLong(*v));
               if (auto* v = Member(item, "name")) invitee.name = ToText(*v);
               if (auto* v = Member(item, "diamond")) invitee.currency = ToInt(*v);
               list.push_back(std::move(invitee));
             }
             callback(true, std::move(list));
           });
}

}  // namespace app
