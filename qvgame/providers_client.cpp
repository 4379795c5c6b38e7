/*
 * Makes blocking JSON requests to the providers service. Both fetch functions go through Ask,
 * which splits the address, posts the body and accepts only a JSON object with status 200; they
 * then pick out the one member they need. Failures return false with a reason in error.
 */
#include "qvgame/providers_client.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "common/base_url.h"

namespace qvgame {
namespace {

// POSTs `body` to `path` of the service; the answer's JSON object, or nothing.
bool Ask(const std::string& providersUrl, const std::string& path, const nlohmann::json& body,
         nlohmann::json* answer, std::string* error) {
  std::string origin, base;
  if (!common::SplitBaseUrl(providersUrl, &origin, &base)) {
    *error = "the providers address is not an http:// URL";
    return false;
  }
  httplib::Client client(origin);
  // The arguments are seconds and microseconds. qvgame.cpp calls in with its lock held, so longer
  // waits here hold up other callers longer.
  client.set_connection_timeout(2, 0);
  client.set_read_timeout(5, 0);
  client.set_write_timeout(5, 0);
  httplib::Result result = client.Post(base + path, body.dump(), "application/json");
  if (!result) {
    *error = "the providers service cannot be reached (" + httplib::to_string(result.error()) + ")";
    return false;
  }
  *answer = nlohmann::json::parse(result->body, nullptr, false);
  // Parsing without exceptions yields a discarded value for bad JSON, which the object test
  // refuses.
  if (result->status != 200 || !answer->is_object()) {
    *error = "the providers service refused (" + std::to_string(result->status) + ")";
    return false;
  }
  return true;
}

}  // namespace

bool FetchAdProof(const std::string& providersUrl, const std::string& userId, const std::string& adUnit,
                  std::string* proof, std::string* error) {
  nlohmann::json answer;
  // Pairs that start with a string become the members of a JSON object.
  if (!Ask(providersUrl, "ads/view", {{"userId", userId}, {"adUnit", adUnit}}, &answer, error)) return false;
  auto it = answer.find("proof");
  // The proof has to be an object, not text; its members are not checked before it is written out
  // again for the caller.
  if (it == answer.end() || !it->is_object()) {
    *error = "the ad network answered no proof";
    return false;
  }
  *proof = it->dump();
  return true;
}

bool FetchIdentityToken(const std::string& providersUrl, const std::string& provider,
                        const std::string& credential, const std::string& name, std::string* token,
                        std::string* error) {
  nlohmann::json answer;
  // The provider name becomes part of the path, while the credential travels in the body.
  if (!Ask(providersUrl, "signin/" + provider, {{"credential", credential}, {"name", name}}, &answer, error)) {
    return false;
  }
  auto it = answer.find("idToken");
  if (it == answer.end() || !it->is_string() || it->get<std::string>().empty()) {
    *error = "the sign-in provider answered no token";
    return false;
  }
  *token = it->get<std::string>();
  return true;
}

}  // namespace qvgame
