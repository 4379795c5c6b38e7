#pragma once
// POST bodies: the common parameters every POST carries, the plain form (fields at the top
// level, common parameters under "commonParm") and the encrypted envelope (fields AES-encrypted
// under the per-request key, the key RSA-encrypted under the server's public key).

#include "common/json_text.h"
#include "common/rsa_key.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace common {

struct CommonParameters {
  std::int64_t ts = 0;   // UTC Unix seconds
  std::string tz;        // whole-hour offset text, see TzText
  std::int64_t uid = 0;  // 0 before sign-in: then "uid" is left out
  std::string udid;
  std::string app;
  std::string version;
};

// The local offset from UTC in whole hours with sign and no leading zero: +8, -5, +0.
// Minutes are dropped (+5:30 gives +5, -3:30 gives -3).
std::string TzText(int offsetSeconds);

// The common parameters object, keys in wire order: ts, tz, uid (only when > 0), udid, app,
// version, phoneType "0", key "", cipher "", signature "".
Json BuildCommonParameters(const CommonParameters& params);

// Reads the common parameters back from a body object (the envelope itself, or "commonParm"
// of a plain POST). "ts" must be an integer; a missing "uid" reads as 0; missing texts read
// as "". Nothing (and *error set) when the object is not of that shape.
std::optional<CommonParameters> ReadCommonParameters(const Json& object, std::string* error = nullptr);

// The plain POST body: with fields, `data` followed by "commonParm" = `common`; without
// fields, `common` itself.
Json BuildPlainBody(const Json& data, const Json& common);

struct PlainBody {
  Json common;  // the common parameters object
  Json data;    // the operation's fields (an empty object when there were none)
};

// Splits a plain POST body back into fields and common parameters. Nothing when the body is
// not an object or "commonParm" is there but not an object.
std::optional<PlainBody> ReadPlainBody(const Json& body, std::string* error = nullptr);

// The encrypted envelope: `common` with "cipher" = Base64(AES-ECB(requestKey, compact `data`))
// when `data` has fields, and "key" = Base64(RSA-PKCS#1(serverKey, requestKey)) when a server
// key is given. Nothing (and *error set) when encryption fails.
std::optional<Json> SealEnvelope(Json common, const Json& data, std::string_view requestKey,
                                 const RsaKey* serverKey, std::string* error = nullptr);

struct OpenedEnvelope {
  Json common;             // the envelope object as received
  Json data;               // the decrypted fields (empty object when "cipher" was "")
  std::string requestKey;  // the unwrapped per-request key
};

// Reads an encrypted envelope with the server's private key: unwraps "key", decrypts and
// parses "cipher" (which must hold a JSON object nested at most `maxDepth` deep; *tooDeep says
// when that was the trouble). An envelope without a key is refused.
std::optional<OpenedEnvelope> OpenEnvelope(const Json& body, const RsaKey& privateKey,
                                           std::string* error = nullptr,
                                           std::size_t maxDepth = kMaxJsonDepth,
                                           bool* tooDeep = nullptr);

}  // namespace common
