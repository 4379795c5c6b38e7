/*
 * Builds the table that ties each route's path to how its request is read, who may call it and the
 * function that runs it. HttpServer makes one route per entry: the form picks the reader and the
 * HTTP method, the caller kind decides the user check, and the lambda then runs inside the store
 * transaction. The lambdas take GET input from call.query and POST input from call.data, and the
 * Json they return becomes the answer's body. A refusal thrown on the way becomes an error answer
 * instead.
 */
#include "server/http/operations.h"

#include "server/economy/accounts.h"
#include "server/economy/ad_proofs.h"
#include "server/economy/fields.h"
#include "server/economy/invites.h"
#include "server/economy/lucky_number.h"
#include "server/economy/messages.h"
#include "server/economy/reports.h"
#include "server/economy/rewards.h"
#include "server/economy/shop.h"
#include "server/economy/slot_machine.h"
#include "server/economy/weapons.h"
#include "server/config_answer.h"

namespace server::http {
namespace {

using common::Json;
using economy::Context;

// Reads a required number from the GET query. A missing name is refused with kBadRequest; a name
// that is there, even with an empty value, is left to ParseIntText to judge.
std::int64_t QueryInt(const Call& call, const char* name) {
  auto it = call.query.find(name);
  if (it == call.query.end()) Refuse(codes::kBadRequest);
  return economy::ParseIntText(it->second);
}

// Fills a LoginRequest from two places: the device id and time zone come from the call itself, the
// rest from its POST fields. The login route is open to anyone, so nothing here relies on
// call.uid.
Json LoginAnswer(Context& ctx, const Call& call, const std::string& publicKey) {
  economy::LoginRequest request;
  auto token = call.data.find("accesstoken");
  // An absent or null token leaves request.accessToken at its default and the login goes on; a
  // token of another type, such as the number 5, is refused rather than converted.
  if (token != call.data.end() && !token->is_null()) {
    if (!token->is_string()) Refuse(codes::kBadRequest);
    request.accessToken = token->get<std::string>();
  }
  request.loginType = static_cast<int>(economy::IntField(call.data, "loginType"));
  request.udid = call.udid;
  request.tzHours = call.tzHours;
  // Unlike the token, a country code that is missing or not a string is passed over without a
  // refusal, so it cannot stop a login here.
  if (auto cc = call.data.find("countrycode"); cc != call.data.end() && cc->is_string()) {
    request.countryCode = cc->get<std::string>();
  }
  Json answer = economy::Login(ctx, request);
  // Added after Login returns, so a refused login carries no key. HttpServer takes this text from
  // the same RsaKey it gives to its request reader.
  answer["pubKey"] = publicKey;
  return answer;
}

}  // namespace

// HttpServer's route handlers hold references to the entries of the vector it keeps from this
// call, so that vector must not grow or shrink once the routes are made.
std::vector<Operation> Operations(const std::string& publicKeyBase64) {
  using F = Form;
  using C = Caller;
  // Paths are routed exactly as spelled here with a "/" in front, so correcting a spelling such as
  // "exchage" would change the route. The login lambda copies the key text, since it runs long
  // after this function's parameter is gone. The trailing true on the last two entries marks them
  // as events, which puts them under the event rate limits instead of the write limits; their
  // call.uid may be 0.
  return {
      // Account and configuration
      {"login", F::PlainPost, C::Anyone,
       [publicKeyBase64](Context& ctx, const Call& call) { return LoginAnswer(ctx, call, publicKeyBase64); }},
      {"v2/config", F::SignedGet, C::Anyone, [](Context& ctx, const Call&) { return ConfigAnswer(ctx.settings); }},
      {"reward/real_time_reward", F::EncryptedPost, C::User,
       [](Context& ctx, const Call& call) { return economy::RealTimeReward(ctx, call.uid, call.data); }},
      {"save_attributes", F::EncryptedPost, C::User,
       [](Context& ctx, const Call& call) { return economy::SaveAttributes(ctx, call.uid, call.data); }},
      {"get_attributes", F::EncryptedPost, C::User,
       [](Context& ctx, const Call& call) { return economy::GetAttributes(ctx, call.uid, call.data); }},
      {"feedback", F::EncryptedPost, C::User,
       [](Context& ctx, const Call& call) { return economy::StoreFeedback(ctx, call.uid, call.data); }},
      {"user_prop/buy_random_prop", F::EncryptedPost, C::User,
       [](Context& ctx, const Call& call) { return economy::BuyRandomWeapon(ctx, call.uid); }},
      {"reward/level_up_not_ad_reward_num", F::SignedGet, C::Anyone,
       [](Context& ctx, const Call&) { return economy::LevelUpRewardAmount(ctx); }},
      {"user_prop/get_user_props", F::SignedGet, C::User,
       [](Context& ctx, const Call& call) { return economy::OwnedWeapons(ctx, call.uid); }},
      // Rewards
      {"new/checkIn/status", F::SignedGet, C::User,
       [](Context& ctx, const Call& call) { return economy::CheckinStatus(ctx, call.uid); }},
      {"new/luckyWheel/config", F::SignedGet, C::User,
       [](Context& ctx, const Call& call) { return economy::WheelStatus(ctx, call.uid); }},
      {"new/inviteLog", F::SignedGet, C::User,
       [](Context& ctx, const Call& call) {
         // Both numbers must be in the query: arguments are evaluated before the call, so if
         // either is missing QueryInt refuses and Invitees is never entered.
         return economy::Invitees(ctx, call.uid, QueryInt(call, "pageNum"), QueryInt(call, "pageSize"));
       }},
      {"new/game/levelUp", F::EncryptedPost, C::User,
       [](Context& ctx, const Call& call) { return economy::LevelUp(ctx, call.uid); }},
      {"new/writeInviteCode", F::EncryptedPost, C::User,
       [](Context& ctx, const Call& call) { return economy::WriteInviteCode(ctx, call.uid, call.data); }},
      // Prize games
      {"user_prop/get_slot_machine_reward_list", F::SignedGet, C::User,
       [](Context& ctx, const Call& call) { return economy::SlotPieces(ctx, call.uid); }},
      {"user_prop/slot_machine_lottery", F::EncryptedPost, C::User,
       [](Context& ctx, const Call& call) { return economy::SlotSpin(ctx, call.uid); }},
      {"user_prop/buy_slot_machine_fragment", F::EncryptedPost, C::User,
       [](Context& ctx, const Call& call) { return economy::BuyFragments(ctx, call.uid, call.data); }},
      {"user_prop/click_check_slot_machine_lottery", F::EncryptedPost, C::User,
       [](Context& ctx, const Call& call) { return economy::OpenPieceDraw(ctx, call.uid, call.data); }},
      {"reward_pool/get_reward_pool_info", F::SignedGet, C::Anyone,
       [](Context& ctx, const Call& call) {
         // The period is optional here: without it PoolInfo gets 0, just as it does for
         // periodsNumber=0. A value that is given still goes through ParseIntText and does not
         // fall back to 0.
         return economy::PoolInfo(ctx, call.query.count("periodsNumber") ? QueryInt(call, "periodsNumber") : 0);
       }},
      {"ante_info/ante", F::EncryptedPost, C::User,
       [](Context& ctx, const Call& call) { return economy::PlaceBets(ctx, call.uid, call.data); }},
      {"ante_info/get_ante_info", F::SignedGet, C::User,
       [](Context& ctx, const Call& call) { return economy::CurrentBets(ctx, call.uid); }},
      {"ante_info/get_ante_info_for_page", F::SignedGet, C::User,
       [](Context& ctx, const Call& call) {
         return economy::BetPage(ctx, call.uid, QueryInt(call, "pageNum"), QueryInt(call, "pageSize"));
       }},
      {"ante_info/get_ante_info_by_serial_num", F::SignedGet, C::User,
       [](Context& ctx, const Call& call) { return economy::BetsOfSerial(ctx, call.uid, QueryInt(call, "serialNum")); }},
      // Shop and notices
      {"areas", F::SignedGet, C::Anyone, [](Context& ctx, const Call&) { return economy::Areas(ctx); }},
      {"reward/list", F::EncryptedPost, C::User,
       [](Context& ctx, const Call& call) { return economy::Cards(ctx, call.data); }},
      {"reward/exchange", F::EncryptedPost, C::User,
       [](Context& ctx, const Call& call) { return economy::Redeem(ctx, call.uid, call.data); }},
      {"new/reward/exchage/record", F::SignedGet, C::User,
       [](Context& ctx, const Call& call) {
         return economy::Orders(ctx, call.uid, QueryInt(call, "pageNum"), QueryInt(call, "pageSize"));
       }},
      {"get_messages", F::SignedGet, C::User,
       [](Context& ctx, const Call& call) {
         // As a signed GET this has call.uid checked by RequireUser before it runs; the POST
         // read_message below goes through RequireDevice, which also takes the device id.
         return economy::ListMessages(ctx, call.uid, QueryInt(call, "pageNum"), QueryInt(call, "pageSize"));
       }},
      {"read_message", F::EncryptedPost, C::User,
       [](Context& ctx, const Call& call) { return economy::ReadMessages(ctx, call.uid, call.data); }},
      {"exchange/leaderboard", F::SignedGet, C::Anyone,
       [](Context& ctx, const Call& call) {
         // Neither the context nor the arguments carry a user id, so the list cannot depend on who
         // asks. Both paging numbers are still required.
         return economy::RecentRedemptions(ctx, QueryInt(call, "pageNum"), QueryInt(call, "pageSize"));
       }},
      // From the ad network, server to server (not the app's)
      {"s2s/ad_view", F::ProviderNotice, C::Anyone,
       [](Context& ctx, const Call& call) { return economy::RecordAdViewNotice(ctx, call.data); }},
      // Event reports
      {"app/event", F::PlainPost, C::AnyoneOrUser,
       [](Context& ctx, const Call& call) { return economy::StoreEvent(ctx, call.uid, call.data, false); }, true},
      {"v2/event", F::EncryptedPost, C::AnyoneOrUser,
       [](Context& ctx, const Call& call) { return economy::StoreEvent(ctx, call.uid, call.data, true); }, true},
  };
}

}  // namespace server::http
