#pragma once
// RSA keys on OpenSSL 3: reading public keys in the forms the login answer and PEM files
// carry, PKCS#1 v1.5 encryption and decryption, and key-pair generation for the server.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

typedef struct evp_pkey_st EVP_PKEY;

namespace common {

class RsaKey {
 public:
  // Reads a public key from PEM text holding an X.509 SubjectPublicKeyInfo ("PUBLIC KEY")
  // or a PKCS#1 RSAPublicKey ("RSA PUBLIC KEY"), or from the bare Base64 body of either,
  // with white space anywhere ignored. On failure sets *error (when given) and returns nothing.
  static std::optional<RsaKey> ReadPublic(std::string_view text, std::string* error = nullptr);

  // Reads a private key from PEM (PKCS#8 "PRIVATE KEY" or PKCS#1 "RSA PRIVATE KEY").
  static std::optional<RsaKey> ReadPrivatePem(std::string_view pem, std::string* error = nullptr);

  // Makes a fresh key pair of `bits` bits (public exponent 65537).
  static std::optional<RsaKey> Generate(int bits = 2048, std::string* error = nullptr);

  // True when the key holds the private half.
  bool HasPrivate() const { return mPrivate; }

  // Modulus length in bytes (the size of every cipher text).
  int Size() const;

  // PEM of the public key as an X.509 SubjectPublicKeyInfo.
  std::string PublicPem() const;

  // The Base64 body of the SubjectPublicKeyInfo on one line (PEM without header lines).
  std::string PublicBase64() const;

  // PEM of the private key as PKCS#8 (unencrypted; the caller protects the file). Empty for a
  // public-only key.
  std::string PrivatePem() const;

  // RSA PKCS#1 v1.5 encryption of `plain`; nothing when it does not fit the modulus.
  std::optional<std::string> EncryptPkcs1(std::string_view plain, std::string* error = nullptr) const;

  // RSA PKCS#1 v1.5 decryption with the private half; nothing on a bad cipher text.
  std::optional<std::string> DecryptPkcs1(std::string_view cipher, std::string* error = nullptr) const;

  // Encryptions and decryptions this process has run (attempts, successful or not), for the
  // server's metrics.
  struct Counts {
    std::uint64_t privateOps = 0;
    std::uint64_t publicOps = 0;
  };
  static Counts OperationCounts();

 private:
  RsaKey(std::shared_ptr<EVP_PKEY> key, bool isPrivate) : mKey(std::move(key)), mPrivate(isPrivate) {}

  std::shared_ptr<EVP_PKEY> mKey;  // shared: an EVP_PKEY is safe to use from many threads
  bool mPrivate = false;
};

}  // namespace common
