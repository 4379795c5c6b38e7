#pragma once
// The proof that a rewarded video was watched, as the ad network makes it: it names the viewer
// (the ad user id the host was given, the player's uid) and is signed with the network's own
// Ed25519 key. The host only passes it on; the game server checks it with the public half.
// The ad network sends the same signed record to the game server directly when the view ends.
// Form: {"network":"desktop","adUnit":"...","transactionId":"<hex>","userId":"42",
//        "timestamp":<seconds>,"signature":"<base64url Ed25519 of the message below>"}

#include "common/json_text.h"
#include "common/signing_key.h"

#include <cstdint>
#include <optional>
#include <string>

namespace common {

struct AdProof {
  std::string network;
  std::string adUnit;
  std::string transactionId;
  std::string userId;
  std::int64_t timestamp = 0;
  std::string signature;  // base64url
};

// The signed text: "network|adUnit|transactionId|userId|timestamp".
std::string AdProofMessage(const AdProof& proof);

// Signs `proof` (fills its signature); false without a private key.
bool SignAdProof(AdProof& proof, const SigningKey& key);

// The proof as a JSON object, members in the order above.
Json AdProofJson(const AdProof& proof);

// Reads a proof from an object that holds its members (other members are ignored); nothing
// when one is missing or of the wrong type. Does not check the signature.
std::optional<AdProof> ReadAdProof(const Json& object);

// True when the proof's signature is the network's, under its public key.
bool VerifyAdProof(const AdProof& proof, const SigningKey& networkKey);

}  // namespace common
