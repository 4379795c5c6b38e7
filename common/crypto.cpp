/*
 * Wraps OpenSSL digests, HMAC, AES-ECB and random bytes, and implements hex and Base64 by hand.
 * The URL form of Base64 is a translation layer over the standard one, so the strict checks in
 * Base64Decode apply to both. Input that cannot be decoded or a key of the wrong length gives an
 * empty optional, whereas a failing digest, HMAC or random source throws.
 */
#include "common/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

namespace common {
namespace {

std::string Digest(const EVP_MD* md, std::string_view input) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(input.data(), input.size(), out, &len, md, nullptr) != 1) {
    throw std::runtime_error("digest failed");  // only on allocation failure
  }
  return std::string(reinterpret_cast<const char*>(out), len);
}

std::string Hex(std::string_view bytes, const char* digits) {
  std::string out;
  out.reserve(bytes.size() * 2);
  // Taking each byte as unsigned keeps the index in range for values above 127: 0xAF picks digits
  // 10 and 15.
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

const EVP_CIPHER* AesEcbFor(std::size_t keyLength) {
  switch (keyLength) {
    case 16: return EVP_aes_128_ecb();
    case 24: return EVP_aes_192_ecb();
    case 32: return EVP_aes_256_ecb();
    default: return nullptr;
  }
}

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Shared by both directions; `encrypt` only sets the mode flag. ECB uses no IV, hence the null
// argument, and equal plaintext blocks under one key give equal ciphertext blocks.
std::optional<std::string> AesEcb(bool encrypt, std::string_view key, std::string_view in) {
  const EVP_CIPHER* cipher = AesEcbFor(key.size());
  if (!cipher) return std::nullopt;
  CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx) return std::nullopt;
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, k, nullptr, encrypt ? 1 : 0) != 1) {
    return std::nullopt;
  }
  // Padding adds 1 to 16 bytes, so one extra block is always enough room: 16 bytes of plaintext
  // encrypt to 32, and 5 bytes to 16.
  std::string out(in.size() + 16, '\0');
  int len = 0, tail = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(ctx.get(), o, &len, reinterpret_cast<const unsigned char*>(in.data()),
                       static_cast<int>(in.size())) != 1) {
    return std::nullopt;
  }
  // The final call writes the padded last block when encrypting and checks the padding when
  // decrypting, so a wrong key usually shows up here. It appends after the `len` bytes already
  // written, and the buffer is then cut to the real total.
  if (EVP_CipherFinal_ex(ctx.get(), o + len, &tail) != 1) return std::nullopt;
  out.resize(static_cast<std::size_t>(len + tail));
  return out;
}

}  // namespace

std::string Md5HexUpper(std::string_view input) {
  return Hex(Digest(EVP_md5(), input), "0123456789ABCDEF");
}

std::string Sha256(std::string_view input) { return Digest(EVP_sha256(), input); }

std::string Sha256Base64(std::string_view input) { return Base64Encode(Sha256(input)); }

std::string Base64Encode(std::string_view bytes) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Every started group of three bytes takes four characters: 4 bytes need (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                 (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(kAlphabet[(v >> 6) & 63]);
    out.push_back(kAlphabet[v & 63]);
  }
  // One or two bytes may remain. They are placed at the top of the 24-bit group with zeros below,
  // and "=" fills the unused characters: the single byte 0x41 gives the indexes 16 and 16, so
  // "QQ==".
  std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(rest == 2 ? kAlphabet[(v >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

std::string Base64UrlEncode(std::string_view bytes) {
  std::string out = Base64Encode(bytes);
  while (!out.empty() && out.back() == '=') out.pop_back();
  for (char& c : out) {
    if (c == '+') c = '-';
    else if (c == '/') c = '_';
  }
  return out;
}

std::optional<std::string> Base64UrlDecode(std::string_view text) {
  // One character left over after whole groups of four carries 6 bits, less than a byte, so no
  // encoder produces that length. Lengths with remainder 2 or 3 get their "=" back below, because
  // Base64Decode insists on whole groups.
  if (text.size() % 4 == 1) return std::nullopt;
  std::string standard;
  standard.reserve(text.size() + 3);
  for (char c : text) {
    if (c == '-') standard.push_back('+');
    else if (c == '_') standard.push_back('/');
    else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) standard.push_back(c);
    else return std::nullopt;
  }
  while (standard.size() % 4 != 0) standard.push_back('=');
  return Base64Decode(standard);
}

std::optional<std::string> Base64Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  // `bits` counts the low bits of `buffer` not yet written out. It runs 6, 4, 2, 0 over a group of
  // four symbols, so older bits that shift off the top of `buffer` have already been used.
  unsigned buffer = 0;
  int bits = 0, symbols = 0, padding = 0;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    int v;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '+') v = 62;
    else if (c == '/') v = 63;
    else if (c == '=') { ++padding; ++symbols; continue; }
    else return std::nullopt;
    if (padding > 0) return std::nullopt;  // data after padding
    ++symbols;
    buffer = (buffer << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
    }
  }
  // Padding counts as symbols, so "QQ" without its "==" is refused here. Empty text passes and
  // decodes to an empty string.
  if (symbols % 4 != 0 || padding > 2) return std::nullopt;
  // Leftover bits must be zero and match the padding: 2 symbols + "==" or 3 symbols + "=".
  if ((padding == 1 && bits != 2) || (padding == 2 && bits != 4) || (padding == 0 && bits != 0)) {
    return std::nullopt;
  }
  // Rejecting nonzero leftovers gives each byte string a single accepted spelling, white space
  // aside: "QQ==" decodes to 0x41, while "QR==" leaves the bits 0001 and fails.
  if (bits > 0 && (buffer & ((1u << bits) - 1)) != 0) return std::nullopt;
  return out;
}

std::optional<std::string> AesEcbEncrypt(std::string_view key, std::string_view plain) {
  return AesEcb(true, key, plain);
}

std::optional<std::string> AesEcbDecrypt(std::string_view key, std::string_view cipher) {
  // Padded output is never empty, since even an empty plaintext encrypts to one full block of 16
  // bytes.
  if (cipher.empty() || cipher.size() % 16 != 0) return std::nullopt;
  return AesEcb(false, key, cipher);
}

std::string HmacSha256Hex(std::string_view key, std::string_view data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
            reinterpret_cast<const unsigned char*>(data.data()), data.size(), out, &len)) {
    throw std::runtime_error("hmac failed");  // only on allocation failure
  }
  return HexLower(std::string_view(reinterpret_cast<const char*>(out), len));
}

std::string HexLower(std::string_view bytes) { return Hex(bytes, "0123456789abcdef"); }

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
  // CRYPTO_memcmp takes one length for both buffers, so the sizes must match before it runs.
  if (a.size() != b.size()) return false;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string RandomBytes(std::size_t count) {
  std::string out(count, '\0');
  if (count > 0 &&
      RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1) {
    throw std::runtime_error("random source failed");
  }
  return out;
}

}  // namespace common
