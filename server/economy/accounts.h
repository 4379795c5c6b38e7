#pragma once
// Accounts: sign-in by login type and access token, or by device for the default token;
// which device may speak for which user; names and attributes.

#include "common/json_text.h"
#include "server/economy/context.h"

#include <string>

namespace server::economy {

struct LoginRequest {
  std::string accessToken;
  int loginType = -1;
  std::string udid;
  int tzHours = 0;
  std::string countryCode;
};

// Signs in (creating the account on first sign-in, with the sign-up gems) and records the
// device for the user. Returns the answer members except "pubKey".
common::Json Login(Context& ctx, const LoginRequest& request);

// Refuses unless `udid` has signed in as `uid` (the protocol has no session token).
void RequireDevice(Context& ctx, std::int64_t uid, const std::string& udid);

// Refuses unless `uid` names an account.
void RequireUser(Context& ctx, std::int64_t uid);

// The name shown to others: the "name" attribute, or "Player <uid>".
std::string DisplayName(Context& ctx, std::int64_t uid);

// POST save_attributes: stores the known attributes ("name", "age") of "attributeDtos".
common::Json SaveAttributes(Context& ctx, std::int64_t uid, const common::Json& data);

// POST get_attributes: the values of the known names in "attributeNames".
common::Json GetAttributes(Context& ctx, std::int64_t uid, const common::Json& data);

}  // namespace server::economy
