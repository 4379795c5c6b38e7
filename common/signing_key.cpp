/*
 * Wraps Ed25519 key pairs held as OpenSSL key objects: it makes them, reads and writes them as
 * PEM, and signs and verifies with them. The readers and the generator pass each raw key to a
 * shared pointer that frees it, and record whether the private half is there; signing and private
 * export consult that flag first. Failures come back as an empty optional, an empty string or
 * false, not as exceptions, and reading and generating can also give OpenSSL's reason as text.
 */
#include "common/signing_key.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace common {
namespace {

// Takes the oldest entry of the thread's error queue, usually the root cause, and drops the rest
// so that a later failure does not report a stale reason.
std::string OpenSslError() {
  unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return "unknown error";
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  return text;
}

using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

std::shared_ptr<EVP_PKEY> Own(EVP_PKEY* key) { return std::shared_ptr<EVP_PKEY>(key, EVP_PKEY_free); }

std::optional<std::shared_ptr<EVP_PKEY>> ReadPem(std::string_view pem, bool isPrivate, std::string* error) {
  // The limit is checked before the size is narrowed to int for OpenSSL.
  if (pem.size() > 16384) {
    if (error) *error = "key text too long";
    return std::nullopt;
  }
  Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free);
  EVP_PKEY* key = isPrivate ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr)
                            : PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr);
  if (!key) {
    if (error) *error = OpenSslError();
    return std::nullopt;
  }
  // Owned before the type check, so a key of another type is freed on the early return.
  auto owned = Own(key);
  if (!EVP_PKEY_is_a(key, "ED25519")) {
    if (error) *error = "not an Ed25519 key";
    return std::nullopt;
  }
  return owned;
}

// With no cipher and no passphrase given, the private key is written unencrypted.
std::string WritePem(EVP_PKEY* key, bool isPrivate) {
  Bio bio(BIO_new(BIO_s_mem()), &BIO_free);
  int ok = isPrivate ? PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr)
                     : PEM_write_bio_PUBKEY(bio.get(), key);
  if (ok != 1) return "";
  char* data = nullptr;
  long len = BIO_get_mem_data(bio.get(), &data);
  // The bytes belong to the memory BIO, so they are copied out before it is freed on return.
  return std::string(data, static_cast<std::size_t>(len));
}

}  // namespace

std::optional<SigningKey> SigningKey::Generate(std::string* error) {
  EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
  if (!key) {
    if (error) *error = OpenSslError();
    return std::nullopt;
  }
  return SigningKey(Own(key), true);
}

std::optional<SigningKey> SigningKey::ReadPrivatePem(std::string_view pem, std::string* error) {
  auto key = ReadPem(pem, true, error);
  if (!key) return std::nullopt;
  return SigningKey(*key, true);
}

std::optional<SigningKey> SigningKey::ReadPublicPem(std::string_view pem, std::string* error) {
  auto key = ReadPem(pem, false, error);
  if (!key) return std::nullopt;
  return SigningKey(*key, false);
}

std::string SigningKey::PublicPem() const { return WritePem(mKey.get(), false); }

std::string SigningKey::PrivatePem() const { return mPrivate ? WritePem(mKey.get(), true) : ""; }

std::optional<std::string> SigningKey::Sign(std::string_view message) const {
  if (!mPrivate) return std::nullopt;
  MdCtx ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  // Ed25519 hashes internally, so the digest argument must stay null, and the message is signed in
  // one call rather than in pieces.
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, mKey.get()) != 1) return std::nullopt;
  std::string signature(64, '\0');
  std::size_t len = signature.size();
  if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &len,
                     reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1) {
    ERR_clear_error();
    return std::nullopt;
  }
  signature.resize(len);
  return signature;
}

bool SigningKey::Verify(std::string_view message, std::string_view signature) const {
  // An Ed25519 signature is 64 bytes long; other sizes are refused before OpenSSL is called.
  if (signature.size() != 64) return false;
  MdCtx ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, mKey.get()) != 1) return false;
  int ok = EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()), message.size());
  ERR_clear_error();
  // OpenSSL gives 1 for a match, 0 for a mismatch and may give a negative value on error, so a
  // plain truth test would accept errors.
  return ok == 1;
}

}  // namespace common
