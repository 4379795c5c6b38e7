#include "server/economy/ad_proofs.h"

#include "common/ad_proof.h"
#include "server/api_error.h"
#include "server/economy/fields.h"

namespace server::economy {
namespace {

// The proof's record when it is the ad network's, for a real player, and fresh; else nothing.
std::optional<common::AdProof> CheckedProof(Context& ctx, const common::Json& json) {
  std::optional<common::AdProof> proof = common::ReadAdProof(json);
  if (!proof || proof->transactionId.empty() || proof->transactionId.size() > 128 || !ctx.settings.adNetworkKey ||
      !common::VerifyAdProof(*proof, *ctx.settings.adNetworkKey)) {
    return std::nullopt;
  }
  if (!WithinSeconds(proof->timestamp, ctx.now, ctx.settings.economy.adProofMaxAgeSeconds)) return std::nullopt;
  return proof;
}

}  // namespace

bool HasAdProof(const common::Json& rewardParam) {
  return rewardParam.is_object() && rewardParam.contains("transactionId");
}

void ConsumeAdProof(Context& ctx, std::int64_t uid, const common::Json& rewardParam, const std::string& rewardType) {
  std::optional<common::AdProof> proof = CheckedProof(ctx, rewardParam);
  // A proof names its viewer: another player's proof pays nobody else.
  if (!proof || proof->userId != std::to_string(uid)) Refuse(codes::kAdProofInvalid);
  // The view may be known already from the network's notice; either way it is claimed once.
  const std::int64_t claimed = ctx.tx.Exec(
      "INSERT INTO ad_views (transaction_id, user_id, ad_unit, viewed_at, claimed_for, claimed_at) "
      "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (transaction_id) DO UPDATE SET claimed_for = excluded.claimed_for, "
      "claimed_at = excluded.claimed_at WHERE ad_views.claimed_for IS NULL AND ad_views.user_id = excluded.user_id",
      {proof->transactionId, uid, proof->adUnit, proof->timestamp, rewardType, ctx.now});
  if (claimed == 0) Refuse(codes::kAdProofUsed);
}

void ClaimNotifiedView(Context& ctx, std::int64_t uid, const std::string& rewardType) {
  std::optional<store::Row> view = ctx.tx.One(
      "SELECT transaction_id FROM ad_views WHERE user_id = ? AND claimed_for IS NULL AND notified_at IS NOT NULL "
      "AND viewed_at >= ? ORDER BY viewed_at DESC LIMIT 1",
      {uid, ctx.now - ctx.settings.economy.adProofMaxAgeSeconds});
  if (!view) Refuse(codes::kAdViewMissing);
  ctx.tx.Exec("UPDATE ad_views SET claimed_for = ?, claimed_at = ? WHERE transaction_id = ? AND claimed_for IS NULL",
              {rewardType, ctx.now, view->Text(0)});
}

common::Json RecordAdViewNotice(Context& ctx, const common::Json& notice) {
  std::optional<common::AdProof> proof = CheckedProof(ctx, notice);
  if (!proof) Refuse(codes::kNoticeInvalid, 403);
  std::int64_t uid = 0;
  try {
    uid = ParseIntText(proof->userId);
  } catch (const ApiError&) {
    Refuse(codes::kNoticeInvalid, 403);
  }
  if (uid <= 0 || !ctx.tx.One("SELECT 1 FROM users WHERE id = ?", {uid})) Refuse(codes::kNoticeInvalid, 403);
  // A notice sent twice, or after the proof was already paid, changes nothing but the date.
  ctx.tx.Exec(
      "INSERT INTO ad_views (transaction_id, user_id, ad_unit, viewed_at, notified_at) VALUES (?, ?, ?, ?, ?) "
      "ON CONFLICT (transaction_id) DO UPDATE SET notified_at = excluded.notified_at "
      "WHERE ad_views.notified_at IS NULL AND ad_views.user_id = excluded.user_id",
      {proof->transactionId, uid, proof->adUnit, proof->timestamp, ctx.now});
  common::Json answer = common::Json::object();
  answer["recorded"] = true;
  return answer;
}

}  // namespace server::economy
