/*
 * Records who invited whom and pays both sides. WriteInviteCode makes its checks first, then
 * settles the inviter's pay against a daily cap, stores the invitation with both amounts, and only
 * then changes balances. Invitees reads those rows back, so it shows the amount decided at entry
 * even if the settings change later.
 */
#include "server/economy/invites.h"

#include "server/api_error.h"
#include "server/economy/accounts.h"
#include "server/economy/daily_counts.h"
#include "server/economy/fields.h"
#include "server/economy/messages.h"
#include "server/economy/wallet.h"

namespace server::economy {

common::Json WriteInviteCode(Context& ctx, std::int64_t uid, const common::Json& data) {
  const Economy& e = ctx.settings.economy;
  std::string code = TextField(data, "userCode", 20);
  std::int64_t inviter = 0;
  try {
    inviter = ParseIntText(code);
  } catch (const ApiError&) {
    // Malformed text gets the same refusal as an unknown id. TextField stays outside the try, so a
    // missing or overlong field is still answered as a bad request.
    Refuse(codes::kInviteInvalid);
  }
  if (inviter == uid || !ctx.tx.One("SELECT 1 FROM users WHERE id = ?", {inviter})) Refuse(codes::kInviteInvalid);
  if (ctx.tx.One("SELECT 1 FROM invites WHERE invitee_id = ?", {uid})) Refuse(codes::kAlreadyDone);
  if (ctx.tx.One("SELECT 1 FROM invites WHERE invitee_id = ? AND inviter_id = ?", {inviter, uid})) {
    Refuse(codes::kInviteInvalid);  // two players cannot invite each other
  }
  // An inviter is paid for at most so many invitees a day: accounts made by the dozen to enter
  // one code still count as invitees, but pay nothing more.
  std::int64_t inviterReward = e.inviterReward;
  const std::int64_t cap = ctx.settings.limits.invitationRewardsPerDay;
  // A cap of 0 or less means no cap, and then nothing is counted.
  if (inviterReward > 0 && cap > 0) {
    // The cap belongs to the inviter, so the day is the inviter's, which may differ from the
    // caller's.
    const std::int64_t day = UserToday(ctx, inviter);
    // Looking first keeps CountDaily from refusing, which would fail the invitee's entry too. With
    // a cap of 5, the sixth invitee of the day is still recorded, with an inviter reward of 0.
    if (DailyCount(ctx, inviter, "invite_reward", day) >= cap) {
      inviterReward = 0;
    } else {
      CountDaily(ctx, inviter, "invite_reward", day, cap);
    }
  }
  ctx.tx.Exec("INSERT INTO invites (invitee_id, inviter_id, ts, invitee_reward, inviter_reward) VALUES (?, ?, ?, ?, ?)",
              {uid, inviter, ctx.now, e.inviteeReward, inviterReward});
  if (inviterReward > 0) ChangeBalance(ctx, inviter, inviterReward, "invite_inviter", std::to_string(uid));
  // Read here so that the answer has a balance even when the invitee reward is 0 and no change
  // follows.
  std::int64_t balance = Balance(ctx, uid);
  if (e.inviteeReward > 0) balance = ChangeBalance(ctx, uid, e.inviteeReward, "invite_invitee", std::to_string(uid));
  common::Json answer = AmountAnswer(e.inviteeReward, balance);
  answer["writeCodeDiamond"] = e.inviteeReward;
  return answer;
}

common::Json Invitees(Context& ctx, std::int64_t uid, std::int64_t pageNum, std::int64_t pageSize) {
  const std::int64_t offset = PageOffset(pageNum, pageSize);
  common::Json list = common::Json::array();
  // invitee_id orders entries made in the same second, so they keep one order from page to page.
  for (const store::Row& row : ctx.tx.Query(
           "SELECT ts, invitee_id, inviter_reward FROM invites WHERE inviter_id = ? ORDER BY ts DESC, invitee_id DESC "
           "LIMIT ? OFFSET ?",
           {uid, pageSize, offset})) {
    common::Json item = common::Json::object();
    item["time"] = row.Int(0);
    item["name"] = DisplayName(ctx, row.Int(1));
    item["diamond"] = row.Int(2);
    list.push_back(std::move(item));
  }
  common::Json answer = common::Json::object();
  answer["inviteeInfos"] = list;
  return answer;
}

}  // namespace server::economy
