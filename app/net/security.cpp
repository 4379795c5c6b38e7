/*
 * Thin wrappers over the platform's crypto functions, where failure comes back as an empty
 * optional. EncryptRSA does more: it keeps the last parsed public key in function statics shared
 * by all callers, and logs why a key or an encryption failed.
 */
#include "app/net/security.h"

#include <mutex>

#include "app/platform/crypto.h"
#include "app/platform/engine.h"

namespace app {

std::string Security::CreateMD5(const std::string& input) { return common::Md5HexUpper(input); }

std::string Security::ToBase64(const std::string& bytes) { return common::Base64Encode(bytes); }

std::optional<std::string> Security::FromBase64(const std::string& text) {
  return common::Base64Decode(text);
}

std::optional<std::string> Security::EncryptAES(const std::string& aesKey, const std::string& plainText) {
  return common::AesEcbEncrypt(aesKey, plainText);
}

std::optional<std::string> Security::DecryptAES(const std::string& aesKey, const std::string& bytes) {
  return common::AesEcbDecrypt(aesKey, bytes);
}

std::optional<std::string> Security::EncryptRSA(const std::string& pubKey, const std::string& plainText) {
  // Every request seals its key with the same server key: read it once, not per request.
  static std::mutex lock;
  static std::string lastText;
  static std::optional<common::RsaKey> lastKey;
  std::optional<common::RsaKey> key;
  std::string error;
  {
    std::lock_guard<std::mutex> hold(lock);
    // The key is copied out under the lock, so parsing and encrypting run without holding it. A
    // different pubKey leaves `key` empty and leads to the parse below.
    if (lastKey && lastText == pubKey) key = lastKey;
  }
  if (!key) {
    std::string pem = "-----BEGIN PUBLIC KEY-----\n" + pubKey + "\n-----END PUBLIC KEY-----\n";
    key = common::RsaKey::ReadPublic(pem, &error);
    if (!key) {
      engine::Log::Error("EncryptRSA: " + error);
      return std::nullopt;
    }
    // Text and key change under one lock, so they always belong together. A key that failed to
    // parse has returned already, which leaves the previous one cached.
    std::lock_guard<std::mutex> hold(lock);
    lastText = pubKey;
    lastKey = key;
  }
  auto cipher = key->EncryptPkcs1(plainText, &error);
  if (!cipher) engine::Log::Error("EncryptRSA: " + error);
  return cipher;
}

std::string Security::Sha256Hash(const std::string& rawData) { return common::Sha256Base64(rawData); }

std::string Security::UrlEncode(const std::optional<std::string>& value, const std::string& reservedCharacters) {
  if (!value || value->empty()) return "";
  return common::UrlEncode(*value, reservedCharacters);
}

}  // namespace app
