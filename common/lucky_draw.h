#pragma once
// The lucky-number draw anyone can check. Before a period takes bets the server fixes a secret
// 32-byte seed and publishes its commitment; after the draw it publishes the seed. The winning
// number is a fixed function of the seed and the period, so the server cannot pick it after
// seeing the bets:
//   commitment = SHA-256(seed)                                   (64 lower-case hex digits)
//   mac        = HMAC-SHA256(key = seed, data = decimal text of the period)
//   number     = 1 + (first 8 bytes of mac, big-endian unsigned) mod (numberLimit + 1)
// Seeds travel as 64 lower-case hex digits. server/README.md shows how to check one by hand.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace common {

inline constexpr std::size_t kLuckySeedBytes = 32;

// A fresh seed from the system's cryptographic random source (raw bytes).
std::string NewLuckySeed();

// SHA-256 of the raw seed, as 64 lower-case hex digits.
std::string LuckyCommitment(std::string_view seed);

// The winning number of `period` for a raw seed: 1 .. numberLimit + 1. 0 when numberLimit < 0.
std::int64_t LuckyNumber(std::string_view seed, std::int64_t period, std::int64_t numberLimit);

// Raw bytes of a hex text (either case); nothing when it is not whole hex bytes.
std::optional<std::string> HexDecode(std::string_view hex);

// Whether a published draw holds: the seed (hex, as published) is 32 bytes, hashes to the
// commitment, and gives `number` for this period and number range.
bool LuckyDrawHolds(std::string_view seedHex, std::string_view commitmentHex, std::int64_t period,
                    std::int64_t numberLimit, std::int64_t number);

}  // namespace common
