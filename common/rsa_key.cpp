#include "common/rsa_key.h"

#include "common/crypto.h"

#include <openssl/bio.h>
#include <openssl/decoder.h>
#include <openssl/encoder.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <atomic>
#include <cctype>

namespace common {
namespace {

void SetError(std::string* error, const std::string& what) {
  if (!error) {
    ERR_clear_error();
    return;
  }
  unsigned long code = ERR_get_error();
  *error = what;
  if (code != 0) {
    char buffer[256];
    ERR_error_string_n(code, buffer, sizeof buffer);
    *error += ": ";
    *error += buffer;
  }
  ERR_clear_error();
}

std::shared_ptr<EVP_PKEY> Own(EVP_PKEY* key) { return std::shared_ptr<EVP_PKEY>(key, &EVP_PKEY_free); }

// Drops "-----BEGIN ...-----" / "-----END ...-----" lines and every white space character,
// leaving the Base64 body.
std::string PemBody(std::string_view text) {
  std::string body;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, 5, "-----") == 0) {
      std::size_t close = text.find("-----", i + 5);
      if (close == std::string_view::npos) return "";
      i = close + 5;
      continue;
    }
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (!std::isspace(c)) body.push_back(static_cast<char>(c));
    ++i;
  }
  return body;
}

// Decodes DER bytes holding the given structure ("SubjectPublicKeyInfo" or "type-specific",
// the latter being PKCS#1 RSAPublicKey).
EVP_PKEY* DecodeRsaPublic(const std::string& der, const char* structure) {
  EVP_PKEY* key = nullptr;
  OSSL_DECODER_CTX* ctx = OSSL_DECODER_CTX_new_for_pkey(
      &key, "DER", structure, "RSA", EVP_PKEY_PUBLIC_KEY, nullptr, nullptr);
  if (!ctx) return nullptr;
  const auto* data = reinterpret_cast<const unsigned char*>(der.data());
  size_t len = der.size();
  if (OSSL_DECODER_from_data(ctx, &data, &len) != 1 || len != 0) {
    EVP_PKEY_free(key);
    key = nullptr;
  }
  OSSL_DECODER_CTX_free(ctx);
  return key;
}

std::string BioText(BIO* bio) {
  char* data = nullptr;
  long len = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<std::size_t>(len));
}

using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)>;
using PkeyInit = int (*)(EVP_PKEY_CTX*);
using PkeyRun = int (*)(EVP_PKEY_CTX*, unsigned char*, size_t*, const unsigned char*, size_t);

// One PKCS#1 v1.5 encryption or decryption: asks the output size, then runs.
std::optional<std::string> Pkcs1(EVP_PKEY* key, PkeyInit init, PkeyRun run, std::string_view input,
                                 std::string* error, const char* what) {
  PkeyCtx ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr), &EVP_PKEY_CTX_free);
  const auto* in = reinterpret_cast<const unsigned char*>(input.data());
  size_t len = 0;
  if (!ctx || init(ctx.get()) != 1 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1 ||
      run(ctx.get(), nullptr, &len, in, input.size()) != 1) {
    SetError(error, what);
    return std::nullopt;
  }
  std::string out(len, '\0');
  if (run(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len, in, input.size()) != 1) {
    SetError(error, what);
    return std::nullopt;
  }
  out.resize(len);
  return out;
}

// Decryption context of the last key used on this thread: a server decrypts every request
// with one key, and making a context per request costs as much as a tenth of the decryption.
// The context works on a copy of the key of its own: threads sharing one RSA key share its
// blinding values, which OpenSSL guards with a lock that every decryption takes.
struct ThreadDecryption {
  EVP_PKEY* key = nullptr;  // the caller's key, held (one reference) while cached
  PkeyCtx ctx{nullptr, &EVP_PKEY_CTX_free};

  void Reset() {
    ctx.reset();
    if (key) EVP_PKEY_free(key);
    key = nullptr;
  }
  ~ThreadDecryption() { Reset(); }
};

EVP_PKEY_CTX* ThreadDecryptContext(EVP_PKEY* key) {
  thread_local ThreadDecryption cached;
  if (cached.key == key && cached.ctx) return cached.ctx.get();
  cached.Reset();
  if (!key) return nullptr;
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> copy(EVP_PKEY_dup(key), &EVP_PKEY_free);
  if (!copy) return nullptr;
  PkeyCtx ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, copy.get(), nullptr), &EVP_PKEY_CTX_free);
  if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) != 1 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1) {
    return nullptr;
  }
  // The context holds the copy; the reference to the caller's key keeps its address from being
  // reused by another key while this thread still matches on it.
  if (EVP_PKEY_up_ref(key) != 1) return nullptr;
  cached.ctx = std::move(ctx);
  cached.key = key;
  return cached.ctx.get();
}

void ForgetThreadDecryptContext() {
  // Start afresh after a failure, whatever state the context was left in.
  ThreadDecryptContext(nullptr);
}

std::optional<std::string> DecryptWithThreadContext(EVP_PKEY* key, std::string_view input, std::string* error) {
  EVP_PKEY_CTX* ctx = ThreadDecryptContext(key);
  const auto* in = reinterpret_cast<const unsigned char*>(input.data());
  size_t len = 0;
  if (!ctx || EVP_PKEY_decrypt(ctx, nullptr, &len, in, input.size()) != 1) {
    ForgetThreadDecryptContext();
    SetError(error, "RSA decryption failed");
    return std::nullopt;
  }
  std::string out(len, '\0');
  if (EVP_PKEY_decrypt(ctx, reinterpret_cast<unsigned char*>(out.data()), &len, in, input.size()) != 1) {
    ForgetThreadDecryptContext();
    SetError(error, "RSA decryption failed");
    return std::nullopt;
  }
  out.resize(len);
  return out;
}

}  // namespace

std::optional<RsaKey> RsaKey::ReadPublic(std::string_view text, std::string* error) {
  std::optional<std::string> der = Base64Decode(PemBody(text));
  if (!der || der->empty()) {
    SetError(error, "public key is not Base64 PEM text");
    return std::nullopt;
  }
  EVP_PKEY* key = DecodeRsaPublic(*der, "SubjectPublicKeyInfo");
  if (!key) key = DecodeRsaPublic(*der, "type-specific");
  if (!key) {
    SetError(error, "public key is neither SubjectPublicKeyInfo nor RSAPublicKey");
    return std::nullopt;
  }
  ERR_clear_error();  // the first attempt may have queued errors
  return RsaKey(Own(key), false);
}

std::optional<RsaKey> RsaKey::ReadPrivatePem(std::string_view pem, std::string* error) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())),
                                                &BIO_free);
  EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr;
  if (!key || EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA) {
    EVP_PKEY_free(key);
    SetError(error, "not an RSA private key PEM");
    return std::nullopt;
  }
  return RsaKey(Own(key), true);
}

std::optional<RsaKey> RsaKey::Generate(int bits, std::string* error) {
  EVP_PKEY* key = EVP_RSA_gen(static_cast<unsigned int>(bits));
  if (!key) {
    SetError(error, "RSA key generation failed");
    return std::nullopt;
  }
  return RsaKey(Own(key), true);
}

int RsaKey::Size() const { return EVP_PKEY_get_size(mKey.get()); }

std::string RsaKey::PublicPem() const {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
  if (!bio || PEM_write_bio_PUBKEY(bio.get(), mKey.get()) != 1) {
    ERR_clear_error();
    return "";
  }
  return BioText(bio.get());
}

std::string RsaKey::PublicBase64() const {
  unsigned char* der = nullptr;
  int len = i2d_PUBKEY(mKey.get(), &der);
  if (len <= 0) {
    ERR_clear_error();
    return "";
  }
  std::string out = Base64Encode(std::string_view(reinterpret_cast<const char*>(der), static_cast<std::size_t>(len)));
  OPENSSL_free(der);
  return out;
}

std::string RsaKey::PrivatePem() const {
  if (!mPrivate) return "";
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
  if (!bio || PEM_write_bio_PrivateKey(bio.get(), mKey.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    ERR_clear_error();
    return "";
  }
  return BioText(bio.get());
}

namespace {
std::atomic<std::uint64_t> gPrivateOps{0}, gPublicOps{0};
}  // namespace

RsaKey::Counts RsaKey::OperationCounts() { return {gPrivateOps.load(), gPublicOps.load()}; }

std::optional<std::string> RsaKey::EncryptPkcs1(std::string_view plain, std::string* error) const {
  ++gPublicOps;
  return Pkcs1(mKey.get(), &EVP_PKEY_encrypt_init, &EVP_PKEY_encrypt, plain, error, "RSA encryption failed");
}

std::optional<std::string> RsaKey::DecryptPkcs1(std::string_view cipher, std::string* error) const {
  if (!mPrivate) {
    if (error) *error = "RSA decryption needs the private key";
    return std::nullopt;
  }
  ++gPrivateOps;
  return DecryptWithThreadContext(mKey.get(), cipher, error);
}

}  // namespace common
