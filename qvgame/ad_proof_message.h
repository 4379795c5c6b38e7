// The message a watched rewarded video answers: proof the server checks before paying.
#pragma once

#include <cstdint>
#include <string>

namespace qvgame {

// {"network":"desktop","adUnit":...,"transactionId":<random hex>,"timestamp":now,
//  "signature":<hex HMAC-SHA256 of network|adUnit|transactionId|timestamp under key>}.
// Empty when no random transaction id can be made.
std::string AdProofMessage(const std::string& adUnit, int64_t unixSeconds,
                           const std::string& key);

}  // namespace qvgame
