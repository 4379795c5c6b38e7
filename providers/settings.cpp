/*
 * Turns the service's JSON text into a checked Settings value. File text and the built-in
 * development text both arrive through ParseSettings, which hands FromObject to the shared object
 * parser together with a prefix for error texts. FromObject starts from the struct's defaults and
 * checks each group of members as it reads it, with PrivateKey turning PEM text into keys.
 */
#include "providers/settings.h"

#include "common/json_text.h"
#include "common/settings_reader.h"

#include <stdexcept>

namespace providers {
namespace {

using common::Json;
using common::settings::Bad;
using common::settings::Read;

common::SigningKey PrivateKey(const Json& object, const std::string& where) {
  std::string pem, error;
  Read(object, "privateKey", pem, where);
  std::optional<common::SigningKey> key = common::SigningKey::ReadPrivatePem(pem, &error);
  // Bad must not return here, since the empty key would be dereferenced on the next line.
  if (!key) Bad(where + ".privateKey", "is not an Ed25519 private key (" + error + ")");
  return *key;
}

Settings FromObject(const Json& j) {
  Settings s;
  Read(j, "listen", s.listen, "");
  Read(j, "port", s.port, "");
  Read(j, "gameServer", s.gameServer, "");
  // Both ends are accepted: 0 and 65535 pass, 65536 is refused.
  if (s.port < 0 || s.port > 65535) Bad("port", "is out of range");
  if (j.contains("adNetwork")) {
    if (!j["adNetwork"].is_object()) Bad("adNetwork", "is not an object");
    Read(j["adNetwork"], "name", s.adNetworkName, "adNetwork");
    s.adNetworkKey = PrivateKey(j["adNetwork"], "adNetwork");
  }
  // Also catches settings with no adNetwork object at all, where the key was never set.
  if (!s.adNetworkKey) Bad("adNetwork.privateKey", "is missing");
  if (j.contains("signIn")) {
    if (!j["signIn"].is_object()) Bad("signIn", "is not an object");
    for (auto it = j["signIn"].begin(); it != j["signIn"].end(); ++it) {
      const std::string w = "signIn." + it.key();
      if (!it->is_object()) Bad(w, "is not an object");
      // The key goes in at construction, so a bad key is reported before a missing issuer or
      // audience.
      SignInSettings provider{"", "", 3600, PrivateKey(*it, w)};
      Read(*it, "issuer", provider.issuer, w);
      Read(*it, "audience", provider.audience, w);
      Read(*it, "tokenSeconds", provider.tokenSeconds, w);
      if (provider.issuer.empty() || provider.audience.empty()) Bad(w, "needs an issuer and an audience");
      if (provider.tokenSeconds < 60 || provider.tokenSeconds > 86400) Bad(w + ".tokenSeconds", "must be 60 to 86400");
      s.signIn.emplace(it.key(), std::move(provider));
    }
  }
  return s;
}

}  // namespace

Settings ParseSettings(std::string_view jsonText) {
  return common::settings::ParseObject<Settings>("providers settings: ", jsonText, FromObject);
}

Settings LoadSettingsFile(const std::string& path) {
  return ParseSettings(common::settings::FileText("providers settings: ", path));
}

Settings DevelopmentSettings() { return ParseSettings(DevelopmentSettingsJson()); }

}  // namespace providers
