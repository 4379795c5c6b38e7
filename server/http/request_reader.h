#pragma once
// Reads the three request forms and refuses what does not hold up: signed GETs (signature
// under one of the salts), plain POSTs, and encrypted POSTs (unwrapped with the server key,
// with a key made from the clock). Every form's "ts", when it has one, must be within the
// allowed clock skew; JSON may nest only so deep. An encrypted POST's name for the replay
// guard is left in the call: it is remembered in the operation's own transaction.

#include "common/rsa_key.h"
#include "server/http/call.h"
#include "server/settings.h"

#include <string>

namespace server::http {

class RequestReader {
 public:
  RequestReader(const Settings& settings, const common::RsaKey& key);

  // `target` is the request target exactly as received ("/p?a=1&signature=...").
  Call ReadSignedGet(const std::string& target, std::int64_t now);
  Call ReadPlainPost(const std::string& body, std::int64_t now);
  Call ReadEncryptedPost(const std::string& path, const std::string& body, std::int64_t now);
  // A providers' notice: a JSON object whose signature the operation checks.
  Call ReadNotice(const std::string& body);

 private:
  void CheckTime(std::int64_t ts, std::int64_t now) const;
  Call FromCommon(const common::Json& common, std::int64_t now) const;
  common::Json ParseBody(const std::string& body) const;

  const Settings& mSettings;
  const common::RsaKey& mKey;
};

// "+8" / "-5" / "+0" as whole hours, clamped to the zones that exist (-12 to +14).
int ParseTz(const std::string& text);

}  // namespace server::http
