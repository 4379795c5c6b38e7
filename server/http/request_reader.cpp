/*
 * Turns a raw request target or body into a Call and refuses what fails a check. Bodies first pass
 * through ParseBody; plain and encrypted POSTs then share FromCommon, which checks the clock and
 * fills in uid, udid and time zone. Signed GETs take uid and time zone from the query instead,
 * once a salt has verified it. The reader keeps nothing from one request to the next.
 */
#include "server/http/request_reader.h"

#include "common/envelope.h"
#include "common/get_signature.h"
#include "common/request_key.h"
#include "server/api_error.h"
#include "server/economy/fields.h"
#include "server/economy/replay_guard.h"

#include <algorithm>
#include <cstdlib>

namespace server::http {

int ParseTz(const std::string& text) {
  if (text.empty()) return 0;
  std::int64_t hours = 0;
  try {
    hours = economy::ParseIntText(text);
  } catch (const ApiError&) {
    return 0;  // an unreadable zone counts as UTC
  }
  // An offset of 20 becomes 14, and -20 becomes -12.
  return static_cast<int>(std::clamp<std::int64_t>(hours, -12, 14));
}

// Both arguments are kept as references, so they must outlive the reader.
RequestReader::RequestReader(const Settings& settings, const common::RsaKey& key)
    : mSettings(settings), mKey(key) {}

void RequestReader::CheckTime(std::int64_t ts, std::int64_t now) const {
  if (!economy::WithinSeconds(ts, now, mSettings.maxClockSkewSeconds)) Refuse(codes::kStaleRequest);
}

Call RequestReader::FromCommon(const common::Json& common, std::int64_t now) const {
  std::optional<common::CommonParameters> params = common::ReadCommonParameters(common);
  if (!params) Refuse(codes::kBadRequest);
  CheckTime(params->ts, now);
  Call call;
  call.uid = params->uid;
  call.udid = params->udid;
  call.tzHours = ParseTz(params->tz);
  return call;
}

Call RequestReader::ReadSignedGet(const std::string& target, std::int64_t now) {
  std::optional<common::SignedTarget> signedTarget;
  // Salts are tried in order and the first that verifies the target wins, so several can be valid
  // at once.
  for (const std::string& salt : mSettings.getSalts) {
    signedTarget = common::VerifySignedTarget(target, salt);
    if (signedTarget) break;
  }
  if (!signedTarget) Refuse(codes::kBadSignature, 401);
  Call call;
  call.query = std::move(signedTarget->query);
  // The query is read only after its signature held. Without a ts there is no clock check here; an
  // unreadable uid is not caught in this method, whereas ParseTz turns an unreadable tz into 0.
  if (auto ts = call.query.find("ts"); ts != call.query.end()) CheckTime(economy::ParseIntText(ts->second), now);
  if (auto tz = call.query.find("tz"); tz != call.query.end()) call.tzHours = ParseTz(tz->second);
  if (auto uid = call.query.find("uid"); uid != call.query.end()) call.uid = economy::ParseIntText(uid->second);
  return call;
}

common::Json RequestReader::ParseBody(const std::string& body) const {
  bool deep = false;
  std::optional<common::Json> json =
      common::ParseJsonLimited(body, static_cast<std::size_t>(mSettings.limits.jsonMaxDepth), &deep);
  // Tested before the missing result, so that nesting too deep gets its own code and not the
  // general bad request.
  if (deep) Refuse(codes::kTooDeep);
  if (!json) Refuse(codes::kBadRequest);
  return std::move(*json);
}

Call RequestReader::ReadPlainPost(const std::string& body, std::int64_t now) {
  common::Json json = ParseBody(body);
  std::optional<common::PlainBody> plain = common::ReadPlainBody(json);
  if (!plain) Refuse(codes::kBadRequest);
  Call call = FromCommon(plain->common, now);
  call.data = std::move(plain->data);
  return call;
}

Call RequestReader::ReadNotice(const std::string& body) {
  common::Json json = ParseBody(body);
  if (!json.is_object()) Refuse(codes::kBadRequest);
  Call call;
  call.data = std::move(json);
  return call;
}

Call RequestReader::ReadEncryptedPost(const std::string& path, const std::string& body, std::int64_t now) {
  common::Json json = ParseBody(body);
  bool deep = false;
  // The depth limit is passed on again because ParseBody checked only the outer JSON, not what the
  // envelope holds.
  std::optional<common::OpenedEnvelope> opened =
      common::OpenEnvelope(json, mKey, nullptr, static_cast<std::size_t>(mSettings.limits.jsonMaxDepth), &deep);
  if (deep) Refuse(codes::kTooDeep);
  if (!opened) Refuse(codes::kBadRequest);
  // The per-request key is made from the clock: one that is not, or is old, is refused.
  std::optional<std::int64_t> keyTime = common::RequestKeyTime(opened->requestKey, now);
  if (!keyTime) Refuse(codes::kBadRequest);
  CheckTime(*keyTime, now);
  // This is the second clock check: the key's time passed above, and FromCommon now tests the ts
  // in the common part, so both must be within the skew.
  Call call = FromCommon(opened->common, now);
  // Named by what it says: re-wrapping the key changes nothing here. Once its key's time is
  // too old to pass the check above, the request cannot come back.
  const auto cipher = opened->common.find("cipher");
  call.replayDigest = economy::RequestDigest(call.uid, path, opened->requestKey,
                                             cipher != opened->common.end() && cipher->is_string()
                                                 ? cipher->get<std::string>()
                                                 : std::string());
  call.replayKeyTime = *keyTime;
  call.data = std::move(opened->data);
  return call;
}

}  // namespace server::http
