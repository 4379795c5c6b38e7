/*
 * Turns a sign-in into an account and guards what later requests may do with it. Login derives an
 * identity text, finds or creates the user with it, and records the device. RequireDevice later
 * looks for that device record, which stands in for a session. The attribute functions read and
 * write the name and age kept on the user row. All of it runs in the caller's transaction, ctx.tx.
 */
#include "server/economy/accounts.h"

#include "common/identity_token.h"
#include "server/api_error.h"
#include "server/economy/daily_counts.h"
#include "server/economy/access.h"
#include "server/economy/fields.h"
#include "server/economy/wallet.h"

namespace server::economy {
namespace {

// Guests (and a first start that chose nothing yet) are their device, as guest sign-in is
// everywhere. Every other sign-in must bring an identity token of its provider: the account
// is the token's stable subject, so made-up tokens make no accounts.
std::string Identity(const Context& ctx, const LoginRequest& request) {
  // The prefixes keep the kinds of identity apart: a guest on device abc is "device:abc", while
  // subject abc of login type 2 is "2:sub:abc".
  if (request.loginType <= 0) return "device:" + request.udid;
  auto provider = ctx.settings.signIn.find(request.loginType);
  // A login type without configured provider settings is refused, since there is no key to verify
  // its token with.
  if (provider == ctx.settings.signIn.end()) Refuse(codes::kSignInInvalid, 401);
  std::optional<common::IdentityClaims> claims =
      common::VerifyIdentityToken(request.accessToken, provider->second.key, provider->second.issuer,
                                  provider->second.audience, ctx.now, ctx.settings.maxClockSkewSeconds);
  if (!claims || claims->subject.size() > 128) Refuse(codes::kSignInInvalid, 401);
  return std::to_string(request.loginType) + ":sub:" + claims->subject;
}

}  // namespace

common::Json Login(Context& ctx, const LoginRequest& request) {
  // Sizes and ranges are checked before any token is verified or row is written. Login types run
  // from -1 to 3, and those up to 0 are guests.
  if (request.udid.empty() || request.udid.size() > 128) Refuse(codes::kBadRequest);
  if (request.accessToken.size() > 4096 || request.loginType < -1 || request.loginType > 3) {
    Refuse(codes::kBadRequest);
  }
  const std::string identity = Identity(ctx, request);
  std::optional<store::Row> row = ctx.tx.One("SELECT id FROM users WHERE identity = ?", {identity});
  bool first = !row;
  std::int64_t uid;
  if (first) {
    ctx.tx.Exec(
        "INSERT INTO users (identity, login_type, tz, country, created, last_login) VALUES (?, ?, ?, ?, ?, ?)",
        {identity, std::int64_t{request.loginType}, std::int64_t{request.tzHours}, request.countryCode.substr(0, 8),
         ctx.now, ctx.now});
    uid = ctx.tx.LastInsertId();
    // The gems are credited through ChangeBalance with a reason instead of being set in the
    // INSERT, because the store check in backup.cpp expects each balance to equal the sum of its
    // ledger rows.
    if (ctx.settings.economy.signupGems > 0) ChangeBalance(ctx, uid, ctx.settings.economy.signupGems, "signup");
  } else {
    uid = row->Int(0);
    // A new zone counts from the account's next day: no zone change gains a daily claim.
    WriteDayRule(ctx, uid, AskForZone(ReadDayRule(ctx, uid), request.tzHours, ctx.now));
    // The country follows the device, so a redemption is judged where the player signed in last.
    ctx.tx.Exec("UPDATE users SET country = ?, last_login = ? WHERE id = ?",
                {request.countryCode.substr(0, 8), ctx.now, uid});
  }
  // An account can gather several devices, one row each. Signing in again on a known device leaves
  // its row and first_seen untouched.
  ctx.tx.Exec("INSERT INTO user_devices (user_id, udid, first_seen) VALUES (?, ?, ?) ON CONFLICT DO NOTHING",
              {uid, request.udid, ctx.now});
  // The row surely exists, having been found or inserted above. It is read after the sign-up
  // credit so that "diamond" can include those gems.
  store::Row user = *ctx.tx.One("SELECT balance, max_level FROM users WHERE id = ?", {uid});
  bool invited = ctx.tx.One("SELECT 1 FROM invites WHERE invitee_id = ?", {uid}).has_value();

  common::Json answer = common::Json::object();
  answer["uid"] = uid;
  // Becomes 1 once the user is recorded as an invitee.
  answer["isWriteCode"] = invited ? 1 : 0;
  answer["firstLogin"] = first ? 1 : 0;
  answer["diamond"] = user.Int(0);
  answer["maxLevel"] = user.Int(1);
  answer["allowShowAd"] = AdsAllowed(ctx.settings, request.countryCode) ? 1 : 0;
  answer["allowWithdraw"] = WithdrawAllowed(ctx.settings, request.countryCode) ? 1 : 0;
  answer["allowLogin"] = 1;
  return answer;
}

// A uid that is zero or negative means nobody is signed in (401); a real uid with a device not
// recorded for it is refused as the wrong user (403).
void RequireDevice(Context& ctx, std::int64_t uid, const std::string& udid) {
  if (uid <= 0) Refuse(codes::kNotSignedIn, 401);
  if (!ctx.tx.One("SELECT 1 FROM user_devices WHERE user_id = ? AND udid = ?", {uid, udid})) {
    Refuse(codes::kWrongUser, 403);
  }
}

void RequireUser(Context& ctx, std::int64_t uid) {
  if (uid <= 0) Refuse(codes::kNotSignedIn, 401);
  if (!ctx.tx.One("SELECT 1 FROM users WHERE id = ?", {uid})) Refuse(codes::kWrongUser, 403);
}

std::string DisplayName(Context& ctx, std::int64_t uid) {
  std::optional<store::Row> row = ctx.tx.One("SELECT name FROM users WHERE id = ?", {uid});
  std::string name = row ? row->Text(0) : "";
  // A missing account and an empty name both fall back, so uid 42 shows as "Player 42".
  return name.empty() ? "Player " + std::to_string(uid) : name;
}

common::Json SaveAttributes(Context& ctx, std::int64_t uid, const common::Json& data) {
  auto list = data.find("attributeDtos");
  if (list == data.end() || !list->is_array() || list->size() > 16) Refuse(codes::kBadRequest);
  // Entries are applied in order, so when a name is repeated the last value stays.
  for (const common::Json& item : *list) {
    if (!item.is_object()) Refuse(codes::kBadRequest);
    std::string name = TextField(item, "attributeName", 32);
    std::string value = TextField(item, "attributeValue", 64);
    if (name == "name") {
      ctx.tx.Exec("UPDATE users SET name = ? WHERE id = ?", {value, uid});
    } else if (name == "age") {
      std::int64_t age = ParseIntText(value);
      // Both ends are allowed: 0 and 150 are stored, -1 and 151 are refused.
      if (age < 0 || age > 150) Refuse(codes::kBadRequest);
      ctx.tx.Exec("UPDATE users SET age = ? WHERE id = ?", {age, uid});
    }
    // Unknown attributes are ignored, as the app ignores them on the way back.
  }
  return common::Json::object();
}

common::Json GetAttributes(Context& ctx, std::int64_t uid, const common::Json& data) {
  auto list = data.find("attributeNames");
  if (list == data.end() || !list->is_array() || list->size() > 16) Refuse(codes::kBadRequest);
  // The row is used without a test, so uid must name an existing account; RequireUser establishes
  // that.
  store::Row user = *ctx.tx.One("SELECT name, age FROM users WHERE id = ?", {uid});
  common::Json answer = common::Json::array();
  for (const common::Json& item : *list) {
    if (!item.is_string()) Refuse(codes::kBadRequest);
    std::string name = item.get<std::string>();
    std::string value;
    // Answers follow the order asked for. Unknown names are skipped, so the list can be shorter
    // than the request, whereas an entry that is not text refuses the whole request.
    if (name == "name") value = user.Text(0);
    else if (name == "age") value = user.Text(1);
    else continue;
    answer.push_back({{"attributeName", name}, {"attributeValue", value}});
  }
  return answer;
}

}  // namespace server::economy
