/*
 * Lets a rule deep inside a request stop it with one call: Refuse throws an ApiError, which
 * carries the HTTP status and the code up to whoever answers. Since Refuse never returns, callers
 * may go on after it as if the tested condition held, for instance by using an optional they have
 * just checked.
 */
#pragma once
// A refused operation: the HTTP status and the error code the app reads from {"code": ...}.

#include <stdexcept>
#include <string>

namespace server {

// The code doubles as the what() text.
class ApiError : public std::runtime_error {
 public:
  // The base class is built first and copies the code, so moving it into mCode afterwards is
  // harmless.
  ApiError(int status, std::string code) : std::runtime_error(code), mStatus(status), mCode(std::move(code)) {}
  int Status() const { return mStatus; }
  const std::string& Code() const { return mCode; }

 private:
  int mStatus;
  std::string mCode;
};

// The codes the server answers with.
namespace codes {
inline constexpr const char* kNotEnoughCoins = "COINS.ARE.NOT.ENOUGH.TO.PAY";
inline constexpr const char* kBadRequest = "REQUEST.INVALID";
inline constexpr const char* kBadSignature = "SIGNATURE.INVALID";
inline constexpr const char* kStaleRequest = "REQUEST.EXPIRED";
inline constexpr const char* kReplayed = "REQUEST.REPLAYED";
inline constexpr const char* kNotSignedIn = "USER.NOT.SIGNED.IN";
// Covers an unknown account, a device that has not signed in as the user, and a country barred
// from redeeming.
inline constexpr const char* kWrongUser = "USER.NOT.ALLOWED";
inline constexpr const char* kNotFound = "NOT.FOUND";
inline constexpr const char* kAdProofInvalid = "AD.PROOF.INVALID";
// Also the answer when the view is recorded for a different user.
inline constexpr const char* kAdProofUsed = "AD.PROOF.USED";
inline constexpr const char* kLimitReached = "LIMIT.REACHED";
inline constexpr const char* kTooSoon = "TOO.SOON";
inline constexpr const char* kAlreadyDone = "ALREADY.DONE";
inline constexpr const char* kNotEarned = "REWARD.NOT.EARNED";
inline constexpr const char* kBettingClosed = "BETTING.NOT.OPEN";
inline constexpr const char* kAllOwned = "ALL.WEAPONS.OWNED";
inline constexpr const char* kInviteInvalid = "INVITE.CODE.INVALID";
inline constexpr const char* kTooDeep = "REQUEST.TOO.DEEP";
inline constexpr const char* kRateLimited = "RATE.LIMITED";
inline constexpr const char* kEventTooLarge = "EVENT.TOO.LARGE";
inline constexpr const char* kEventLimit = "EVENT.LIMIT.REACHED";
inline constexpr const char* kAdViewMissing = "AD.VIEW.NOT.FOUND";
// Sent with 401, also when no provider is configured for the login type.
inline constexpr const char* kSignInInvalid = "SIGNIN.TOKEN.INVALID";
inline constexpr const char* kNoticeInvalid = "NOTICE.INVALID";
inline constexpr const char* kInternal = "SERVER.ERROR";
inline constexpr const char* kNotReady = "SERVER.NOT.READY";  // 503: the store is not open yet
}  // namespace codes

// Throws ApiError(400, code).
[[noreturn]] inline void Refuse(const char* code, int status = 400) { throw ApiError(status, code); }

}  // namespace server
