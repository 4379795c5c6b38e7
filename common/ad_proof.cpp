#include "common/ad_proof.h"

#include "common/crypto.h"
#include "common/json_text.h"

namespace common {

std::string SignAdProof(std::string_view key, std::string_view network, std::string_view adUnit,
                        std::string_view transactionId, std::int64_t timestamp) {
  std::string text;
  text += network;
  text += '|';
  text += adUnit;
  text += '|';
  text += transactionId;
  text += '|';
  text += std::to_string(timestamp);
  return HmacSha256Hex(key, text);
}

std::string AdProofText(std::string_view key, std::string_view network, std::string_view adUnit,
                        std::string_view transactionId, std::int64_t timestamp) {
  Json proof = Json::object();
  proof["network"] = std::string(network);
  proof["adUnit"] = std::string(adUnit);
  proof["transactionId"] = std::string(transactionId);
  proof["timestamp"] = timestamp;
  proof["signature"] = SignAdProof(key, network, adUnit, transactionId, timestamp);
  return CompactJson(proof);
}

std::optional<AdProof> ParseAdProof(std::string_view text) {
  std::optional<Json> json = ParseJson(text);
  if (!json || !json->is_object()) return std::nullopt;
  const Json& j = *json;
  for (const char* name : {"network", "adUnit", "transactionId", "signature"}) {
    if (!j.contains(name) || !j[name].is_string()) return std::nullopt;
  }
  if (!j.contains("timestamp") || !j["timestamp"].is_number_integer()) return std::nullopt;
  AdProof proof;
  proof.network = j["network"].get<std::string>();
  proof.adUnit = j["adUnit"].get<std::string>();
  proof.transactionId = j["transactionId"].get<std::string>();
  proof.timestamp = j["timestamp"].get<std::int64_t>();
  proof.signature = j["signature"].get<std::string>();
  return proof;
}

bool VerifyAdProof(const AdProof& proof, std::string_view key) {
  return ConstantTimeEquals(
      proof.signature, SignAdProof(key, proof.network, proof.adUnit, proof.transactionId, proof.timestamp));
}

}  // namespace common
