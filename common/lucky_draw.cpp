/*
 * Draws a number from a secret seed and a period, and lets a published draw be recomputed. The
 * seed's hash can be given out first; LuckyDrawHolds later decodes the published seed, checks it
 * against that hash and derives the number again through the same LuckyNumber.
 */
#include "common/lucky_draw.h"

#include "common/crypto.h"

namespace common {

std::string NewLuckySeed() { return RandomBytes(kLuckySeedBytes); }

std::string LuckyCommitment(std::string_view seed) { return HexLower(Sha256(seed)); }

std::int64_t LuckyNumber(std::string_view seed, std::int64_t period, std::int64_t numberLimit) {
  if (numberLimit < 0) return 0;
  std::string mac = HmacSha256Hex(seed, std::to_string(period));
  // Sixteen hex digits are 8 bytes, which exactly fill the unsigned 64-bit value.
  std::uint64_t head = std::stoull(mac.substr(0, 16), nullptr, 16);
  // With numberLimit 9 and head 25, 25 mod 10 is 5 and the result is 6; the range is 1 to 10.
  return 1 + static_cast<std::int64_t>(head % static_cast<std::uint64_t>(numberLimit + 1));
}

std::optional<std::string> HexDecode(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int hi = digit(hex[i]), lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes.push_back(static_cast<char>(hi * 16 + lo));
  }
  return bytes;
}

bool LuckyDrawHolds(std::string_view seedHex, std::string_view commitmentHex, std::int64_t period,
                    std::int64_t numberLimit, std::int64_t number) {
  std::optional<std::string> seed = HexDecode(seedHex);
  std::optional<std::string> commitment = HexDecode(commitmentHex);
  if (!seed || seed->size() != kLuckySeedBytes || !commitment) return false;
  // Re-encoding the decoded commitment makes an upper-case one compare equal.
  if (LuckyCommitment(*seed) != HexLower(*commitment)) return false;
  // A negative limit makes LuckyNumber return 0, so without the first test a claimed number of 0
  // would pass.
  return numberLimit >= 0 && LuckyNumber(*seed, period, numberLimit) == number;
}

}  // namespace common
