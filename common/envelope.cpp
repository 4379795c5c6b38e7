/*
 * Builds and reads the two forms of a message: a plain body, with the common parameters beside the
 * data or alone, and an envelope, with the data encrypted. For an envelope, the data is encrypted
 * under an AES request key, and that key is wrapped with the server's RSA key. Opening therefore
 * has to unwrap "key" before it can touch "cipher". Failures return an empty optional and put a
 * reason in *error when the caller passed one.
 */
#include "common/envelope.h"

#include "common/crypto.h"

namespace common {
namespace {

bool Fail(std::string* error, const char* what) {
  if (error) *error = what;
  return false;
}

// A missing member and one of another type both read as "", so callers cannot tell these from a
// text that is really empty.
std::string TextMember(const Json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end() || !it->is_string()) return "";
  return it->get<std::string>();
}

}  // namespace

std::string TzText(int offsetSeconds) {
  int hours = offsetSeconds / 3600;  // truncates toward zero: minutes are dropped
  // The sign is written separately from the magnitude: 19800 gives "+5", -12600 gives "-3", and
  // -1800 truncates to zero hours and gives "+0".
  std::string text(1, hours < 0 ? '-' : '+');
  return text += std::to_string(hours < 0 ? -hours : hours);
}

Json BuildCommonParameters(const CommonParameters& params) {
  Json common = Json::object();
  common["ts"] = params.ts;
  common["tz"] = params.tz;
  // A uid of zero or less is left out altogether; ReadCommonParameters accepts the absence and
  // keeps the struct's default.
  if (params.uid > 0) common["uid"] = params.uid;
  common["udid"] = params.udid;
  common["app"] = params.app;
  common["version"] = params.version;
  common["phoneType"] = "0";
  common["key"] = "";
  common["cipher"] = "";
  common["signature"] = "";
  return common;
}

std::optional<CommonParameters> ReadCommonParameters(const Json& object, std::string* error) {
  if (!object.is_object()) {
    Fail(error, "common parameters are not an object");
    return std::nullopt;
  }
  CommonParameters params;
  auto ts = object.find("ts");
  if (ts == object.end() || !ts->is_number_integer()) {
    Fail(error, "\"ts\" is missing or not an integer");
    return std::nullopt;
  }
  params.ts = ts->get<std::int64_t>();
  auto uid = object.find("uid");
  if (uid != object.end() && !uid->is_null()) {
    if (!uid->is_number_integer()) {
      Fail(error, "\"uid\" is not an integer");
      return std::nullopt;
    }
    params.uid = uid->get<std::int64_t>();
  }
  params.tz = TextMember(object, "tz");
  params.udid = TextMember(object, "udid");
  params.app = TextMember(object, "app");
  params.version = TextMember(object, "version");
  return params;
}

Json BuildPlainBody(const Json& data, const Json& common) {
  // Without data the common parameters are the whole body, with no "commonParm" around them.
  // ReadPlainBody uses the presence of that member to tell the two forms apart.
  if (!data.is_object() || data.empty()) return common;
  Json body = data;
  body["commonParm"] = common;
  return body;
}

std::optional<PlainBody> ReadPlainBody(const Json& body, std::string* error) {
  if (!body.is_object()) {
    Fail(error, "body is not an object");
    return std::nullopt;
  }
  auto nested = body.find("commonParm");
  if (nested == body.end()) return PlainBody{body, Json::object()};
  if (!nested->is_object()) {
    Fail(error, "\"commonParm\" is not an object");
    return std::nullopt;
  }
  PlainBody out{*nested, body};
  // The data starts as a copy of the whole body, so the nested parameters must be taken out:
  // {"a":1,"commonParm":{}} leaves {"a":1}.
  out.data.erase("commonParm");
  return out;
}

std::optional<Json> SealEnvelope(Json common, const Json& data, std::string_view requestKey,
                                 const RsaKey* serverKey, std::string* error) {
  // Empty data leaves "cipher" as `common` had it, which is "" from BuildCommonParameters;
  // OpenEnvelope reads that as no data. The length of the request key is checked only when there
  // is something to encrypt.
  if (data.is_object() && !data.empty()) {
    std::optional<std::string> cipher = AesEcbEncrypt(requestKey, CompactJson(data));
    if (!cipher) {
      Fail(error, "the request key is not an AES key");
      return std::nullopt;
    }
    common["cipher"] = Base64Encode(*cipher);
  }
  // With a null server key, "key" stays as it was in `common`. OpenEnvelope refuses an envelope
  // whose "key" is empty.
  if (serverKey) {
    std::optional<std::string> key = serverKey->EncryptPkcs1(requestKey, error);
    if (!key) return std::nullopt;
    common["key"] = Base64Encode(*key);
  }
  return common;
}

std::optional<OpenedEnvelope> OpenEnvelope(const Json& body, const RsaKey& privateKey, std::string* error,
                                           std::size_t maxDepth, bool* tooDeep) {
  if (!body.is_object()) {
    Fail(error, "body is not an object");
    return std::nullopt;
  }
  std::string keyText = TextMember(body, "key");
  if (keyText.empty()) {
    Fail(error, "envelope carries no key");
    return std::nullopt;
  }
  std::optional<std::string> wrapped = Base64Decode(keyText);
  if (!wrapped) {
    Fail(error, "\"key\" is not Base64");
    return std::nullopt;
  }
  std::optional<std::string> requestKey = privateKey.DecryptPkcs1(*wrapped, error);
  if (!requestKey) return std::nullopt;
  // The whole body is kept, "key" and "cipher" included, and the request key is handed back to the
  // caller along with it.
  OpenedEnvelope out{body, Json::object(), *requestKey};
  std::string cipherText = TextMember(body, "cipher");
  if (cipherText.empty()) return out;
  std::optional<std::string> cipher = Base64Decode(cipherText);
  if (!cipher) {
    Fail(error, "\"cipher\" is not Base64");
    return std::nullopt;
  }
  std::optional<std::string> plain = AesEcbDecrypt(out.requestKey, *cipher);
  if (!plain) {
    Fail(error, "\"cipher\" does not decrypt under the request key");
    return std::nullopt;
  }
  // The depth limit applies only to the decrypted text. Returns before this point leave *tooDeep
  // unwritten, so the caller must set it beforehand.
  std::optional<Json> data = ParseJsonLimited(*plain, maxDepth, tooDeep);
  if (!data || !data->is_object()) {
    Fail(error, "\"cipher\" does not hold a JSON object");
    return std::nullopt;
  }
  out.data = std::move(*data);
  return out;
}

}  // namespace common
