#pragma once
// Ed25519 keys on OpenSSL 3: the providers sign ad proofs and identity tokens with the private
// half, the game server checks them with the public half, which is all it holds.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

typedef struct evp_pkey_st EVP_PKEY;

namespace common {

class SigningKey {
 public:
  static std::optional<SigningKey> Generate(std::string* error = nullptr);
  // PKCS#8 "PRIVATE KEY" PEM of an Ed25519 key.
  static std::optional<SigningKey> ReadPrivatePem(std::string_view pem, std::string* error = nullptr);
  // "PUBLIC KEY" PEM (SubjectPublicKeyInfo) of an Ed25519 key. Other key types are refused.
  static std::optional<SigningKey> ReadPublicPem(std::string_view pem, std::string* error = nullptr);

  bool HasPrivate() const { return mPrivate; }
  std::string PublicPem() const;
  std::string PrivatePem() const;  // empty for a public key

  // The 64-byte signature of `message`; nothing without the private half.
  std::optional<std::string> Sign(std::string_view message) const;
  // True when `signature` is this key's signature of `message`.
  bool Verify(std::string_view message, std::string_view signature) const;

 private:
  SigningKey(std::shared_ptr<EVP_PKEY> key, bool isPrivate) : mKey(std::move(key)), mPrivate(isPrivate) {}
  std::shared_ptr<EVP_PKEY> mKey;
  bool mPrivate = false;
};

}  // namespace common
