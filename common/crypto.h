#pragma once
// Hashing, encoding and symmetric ciphers on OpenSSL 3. Texts are byte strings (UTF-8 where
// they are text); binary results are returned in std::string as raw bytes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace common {

// MD5 of the bytes of `input`, as 32 upper-case hex digits.
std::string Md5HexUpper(std::string_view input);

// SHA-256 digest of `input`, as standard Base64 (44 characters).
std::string Sha256Base64(std::string_view input);

// Raw SHA-256 digest (32 bytes).
std::string Sha256(std::string_view input);

// Standard Base64 (RFC 4648 alphabet, "=" padding), no line breaks.
std::string Base64Encode(std::string_view bytes);

// Decodes standard Base64; white space is skipped. Nothing on malformed input.
std::optional<std::string> Base64Decode(std::string_view text);

// Base64 with the URL alphabet ("-" and "_") and no padding, as in signed tokens.
std::string Base64UrlEncode(std::string_view bytes);
// Its inverse; nothing on any other character (padding and white space included).
std::optional<std::string> Base64UrlDecode(std::string_view text);

// AES-ECB with PKCS#7 padding; the key's length picks AES-128/192/256 (16/24/32 bytes).
// Nothing when the key has another length.
std::optional<std::string> AesEcbEncrypt(std::string_view key, std::string_view plain);

// The inverse of AesEcbEncrypt. Nothing on a bad key length, a length that is not whole
// blocks, or bad padding.
std::optional<std::string> AesEcbDecrypt(std::string_view key, std::string_view cipher);

// HMAC-SHA256 of `data` under `key`, as 64 lower-case hex digits.
std::string HmacSha256Hex(std::string_view key, std::string_view data);

// Lower-case hex of raw bytes.
std::string HexLower(std::string_view bytes);

// Compares two texts in time independent of where they differ (for signatures and proofs).
bool ConstantTimeEquals(std::string_view a, std::string_view b);

// `count` bytes from the system's cryptographic random source.
std::string RandomBytes(std::size_t count);

}  // namespace common
