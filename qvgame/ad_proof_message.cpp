/*
 * Builds the JSON proof of a watched ad and signs its fields with an HMAC under the caller's key.
 */
#include "qvgame/ad_proof_message.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <nlohmann/json.hpp>

#include "qvgame/device.h"

namespace qvgame {
namespace {

std::string Sign(const std::string& key, const std::string& text) {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(text.data()), text.size(), mac, &len);
  // HMAC sets len to 32 for SHA-256, so the signature has 64 digits.
  return ToHex(mac, len);
}

}  // namespace

std::string AdProofMessage(const std::string& adUnit, int64_t unixSeconds,
                           const std::string& key) {
  std::string transaction;
  if (!RandomHex(16, &transaction)) return "";
  const std::string network = "desktop";
  nlohmann::ordered_json proof;
  proof["network"] = network;
  proof["adUnit"] = adUnit;
  proof["transactionId"] = transaction;
  proof["timestamp"] = unixSeconds;
  // The fields are joined as plain text, with the time in decimal, so a checker must join the same
  // values in the same order to get this digest.
  proof["signature"] = Sign(key, network + "|" + adUnit + "|" + transaction + "|" +
                                     std::to_string(unixSeconds));
  return proof.dump();
}

}  // namespace qvgame
