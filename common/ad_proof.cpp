/*
 * Builds the text that gets signed for an ad view, and moves the proof into and out of JSON.
 * Signing and verifying both take their text from AdProofMessage, so changing its field order,
 * separator or number format makes signatures made earlier fail. A received proof passes
 * ReadAdProof, which checks shape and size only, and then needs VerifyAdProof for the signature
 * itself.
 */
#include "common/ad_proof.h"

#include "common/crypto.h"

#include <cstdint>

namespace common {

std::string AdProofMessage(const AdProof& proof) {
  std::string text;
  for (const std::string* part : {&proof.network, &proof.adUnit, &proof.transactionId, &proof.userId}) {
    text += *part;
    text += '|';
  }
  return text + std::to_string(proof.timestamp);
}

bool SignAdProof(AdProof& proof, const SigningKey& key) {
  std::optional<std::string> signature = key.Sign(AdProofMessage(proof));
  // On failure the proof is untouched, so a signature it already held is still there after a false
  // return.
  if (!signature) return false;
  proof.signature = Base64UrlEncode(*signature);
  return true;
}

Json AdProofJson(const AdProof& proof) {
  Json json = Json::object();
  json["network"] = proof.network;
  json["adUnit"] = proof.adUnit;
  json["transactionId"] = proof.transactionId;
  json["userId"] = proof.userId;
  json["timestamp"] = proof.timestamp;
  json["signature"] = proof.signature;
  return json;
}

std::optional<AdProof> ReadAdProof(const Json& j) {
  if (!j.is_object()) return std::nullopt;
  // Each text may hold at most 256 bytes. The reads below rely on this loop having found every
  // name.
  for (const char* name : {"network", "adUnit", "transactionId", "userId", "signature"}) {
    auto it = j.find(name);
    if (it == j.end() || !it->is_string() || it->get_ref<const std::string&>().size() > 256) return std::nullopt;
  }
  auto ts = j.find("timestamp");
  if (ts == j.end() || !ts->is_number_integer()) return std::nullopt;
  // Beyond the signed range a number arrives unsigned and would wrap.
  if (ts->is_number_unsigned() && ts->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
  AdProof proof;
  proof.network = j["network"].get<std::string>();
  proof.adUnit = j["adUnit"].get<std::string>();
  proof.transactionId = j["transactionId"].get<std::string>();
  proof.userId = j["userId"].get<std::string>();
  proof.timestamp = ts->get<std::int64_t>();
  proof.signature = j["signature"].get<std::string>();
  return proof;
}

bool VerifyAdProof(const AdProof& proof, const SigningKey& networkKey) {
  std::optional<std::string> signature = Base64UrlDecode(proof.signature);
  return signature && networkKey.Verify(AdProofMessage(proof), *signature);
}

}  // namespace common
