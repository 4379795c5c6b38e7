#pragma once
// The proof a rewarded video was watched: the host signs it, the server checks it.
// Form: {"network":"desktop","adUnit":"...","transactionId":"<hex>","timestamp":<seconds>,
//        "signature":"<hex HMAC-SHA256 of network|adUnit|transactionId|timestamp>"}

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace common {

struct AdProof {
  std::string network;
  std::string adUnit;
  std::string transactionId;
  std::int64_t timestamp = 0;
  std::string signature;
};

// Lower-case hex HMAC-SHA256 of "network|adUnit|transactionId|timestamp" under `key`.
std::string SignAdProof(std::string_view key, std::string_view network, std::string_view adUnit,
                        std::string_view transactionId, std::int64_t timestamp);

// The complete proof message (compact JSON, members in the order above), signed under `key`.
std::string AdProofText(std::string_view key, std::string_view network, std::string_view adUnit,
                        std::string_view transactionId, std::int64_t timestamp);

// Reads a proof message; nothing when it is not that JSON shape. Does not check the signature.
std::optional<AdProof> ParseAdProof(std::string_view text);

// True when the proof's signature is right under `key` (compared in constant time).
bool VerifyAdProof(const AdProof& proof, std::string_view key);

}  // namespace common
