#include "providers/settings.h"

#include "common/json_text.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace providers {
namespace {

using common::Json;

[[noreturn]] void Bad(const std::string& where, const std::string& what) {
  throw std::runtime_error("providers settings: " + where + " " + what);
}

template <typename T>
void Read(const Json& object, const char* name, T& out, const std::string& where) {
  auto it = object.find(name);
  if (it == object.end() || it->is_null()) return;
  try {
    out = it->get<T>();
  } catch (const Json::exception&) {
    Bad(where + "." + name, "has the wrong type");
  }
}

common::SigningKey PrivateKey(const Json& object, const std::string& where) {
  std::string pem, error;
  Read(object, "privateKey", pem, where);
  std::optional<common::SigningKey> key = common::SigningKey::ReadPrivatePem(pem, &error);
  if (!key) Bad(where + ".privateKey", "is not an Ed25519 private key (" + error + ")");
  return *key;
}

}  // namespace

Settings ParseSettings(std::string_view jsonText) {
  std::optional<Json> parsed = common::ParseJson(jsonText);
  if (!parsed || !parsed->is_object()) throw std::runtime_error("providers settings: not a JSON object");
  const Json& j = *parsed;
  Settings s;
  Read(j, "listen", s.listen, "");
  Read(j, "port", s.port, "");
  Read(j, "gameServer", s.gameServer, "");
  if (s.port < 0 || s.port > 65535) Bad("port", "is out of range");
  if (j.contains("adNetwork")) {
    if (!j["adNetwork"].is_object()) Bad("adNetwork", "is not an object");
    Read(j["adNetwork"], "name", s.adNetworkName, "adNetwork");
    s.adNetworkKey = PrivateKey(j["adNetwork"], "adNetwork");
  }
  if (!s.adNetworkKey) Bad("adNetwork.privateKey", "is missing");
  if (j.contains("signIn")) {
    if (!j["signIn"].is_object()) Bad("signIn", "is not an object");
    for (auto it = j["signIn"].begin(); it != j["signIn"].end(); ++it) {
      const std::string w = "signIn." + it.key();
      if (!it->is_object()) Bad(w, "is not an object");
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

Settings LoadSettingsFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("providers settings: cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return ParseSettings(text.str());
}

Settings DevelopmentSettings() { return ParseSettings(DevelopmentSettingsJson()); }

}  // namespace providers
