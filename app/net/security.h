#pragma once
// Hashing, encoding and cipher primitives of the request envelope and the configuration blob.
#include <optional>
#include <string>

namespace app {

class Security {
 public:
  // MD5 as 32 upper-case hex digits.
  static std::string CreateMD5(const std::string& input);
  static std::string ToBase64(const std::string& bytes);
  // Nothing when the text is not Base64.
  static std::optional<std::string> FromBase64(const std::string& text);
  // AES-ECB with PKCS#7 padding under the UTF-8 bytes of aesKey. Nothing for a bad key.
  static std::optional<std::string> EncryptAES(const std::string& aesKey, const std::string& plainText);
  // Nothing for a bad key, a length that is not whole blocks or bad padding.
  static std::optional<std::string> DecryptAES(const std::string& aesKey, const std::string& bytes);
  // pubKey is the Base64 body of a public key (X.509 or PKCS#1) without header lines.
  // Nothing, after logging why, when the key cannot be read or used.
  static std::optional<std::string> EncryptRSA(const std::string& pubKey, const std::string& plainText);
  // Base64 of the SHA-256 digest (44 characters).
  static std::string Sha256Hash(const std::string& rawData);
  // Each character of value found in reservedCharacters as %XX (upper-case hex).
  static std::string UrlEncode(const std::optional<std::string>& value, const std::string& reservedCharacters);
};

}  // namespace app
