#include "server/economy/ad_proofs.h"

#include "common/ad_proof.h"
#include "server/api_error.h"
#include "server/economy/fields.h"

#include <cstdlib>

namespace server::economy {

bool HasAdProof(const common::Json& rewardParam) {
  return rewardParam.is_object() && rewardParam.contains("transactionId");
}

void ConsumeAdProof(Context& ctx, std::int64_t uid, const common::Json& rewardParam, const std::string& rewardType) {
  if (!rewardParam.is_object()) Refuse(codes::kAdProofInvalid);
  std::optional<common::AdProof> proof = common::ParseAdProof(common::CompactJson(rewardParam));
  if (!proof || proof->transactionId.empty() || proof->transactionId.size() > 128 ||
      !common::VerifyAdProof(*proof, ctx.settings.adProofKey)) {
    Refuse(codes::kAdProofInvalid);
  }
  if (!WithinSeconds(proof->timestamp, ctx.now, ctx.settings.economy.adProofMaxAgeSeconds)) {
    Refuse(codes::kAdProofInvalid);
  }
  if (ctx.tx.One("SELECT 1 FROM ad_proofs WHERE transaction_id = ?", {proof->transactionId})) {
    Refuse(codes::kAdProofUsed);
  }
  ctx.tx.Exec("INSERT INTO ad_proofs (transaction_id, user_id, reward_type, ts) VALUES (?, ?, ?, ?)",
              {proof->transactionId, uid, rewardType, ctx.now});
}

}  // namespace server::economy
