/*
 * Serves the ad network and sign-in over HTTP with JSON answers. The constructor sets limits and
 * registers the routes, Start binds and runs the server on its own thread, and Stop ends that
 * thread. Handlers check the body first, then pass it to AdNetwork or IssueToken together with the
 * current time in seconds.
 */
#include "providers/providers_app.h"

#include "common/json_text.h"
#include "providers/log.h"
#include "providers/sign_in.h"

#include <httplib.h>

#include <chrono>
#include <stdexcept>

namespace providers {
namespace {

using common::Json;

std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void Answer(httplib::Response& res, int status, const Json& body) {
  res.status = status;
  res.set_content(common::CompactJson(body), "application/json");
}

void Refuse(httplib::Response& res, int status, const std::string& error) { Answer(res, status, {{"error", error}}); }

// The request body as an object of short texts; nothing otherwise.
std::optional<Json> TextObject(const std::string& body) {
  std::optional<Json> json = common::ParseJsonLimited(body, 2);
  if (!json || !json->is_object()) return std::nullopt;
  for (const auto& [key, value] : json->items()) {
    if (!value.is_string() || value.get_ref<const std::string&>().size() > 256) return std::nullopt;
  }
  return json;
}

// A missing member reads as empty text. The object must have passed TextObject, since get throws
// on a value that is not a string.
std::string Member(const Json& object, const char* name) {
  auto it = object.find(name);
  return it == object.end() ? "" : it->get<std::string>();
}

// Accepts 1 to 19 digits with no leading zero: "42" passes, "0" and "007" do not.
bool IsDecimalId(const std::string& text) {
  return !text.empty() && text.size() <= 19 && text.find_first_not_of("0123456789") == std::string::npos &&
         text.front() != '0';
}

}  // namespace

// mAds keeps a reference to the mSettings member, not to the argument, which has been moved from
// by then. The handlers capture `this`, so the app must stay in place while it serves.
ProvidersApp::ProvidersApp(Settings settings)
    : mSettings(std::move(settings)), mAds(mSettings), mServer(std::make_unique<httplib::Server>()) {
  mServer->set_payload_max_length(16 * 1024);
  mServer->set_read_timeout(5, 0);
  mServer->set_write_timeout(5, 0);

  mServer->Post("/ads/view", [this](const httplib::Request& req, httplib::Response& res) {
    std::optional<Json> body = TextObject(req.body);
    if (!body) return Refuse(res, 400, "expected {\"userId\": ..., \"adUnit\": ...}");
    // Without an ad user id (before sign-in) the view is signed for nobody and told to no one:
    // the game server pays no such proof.
    const std::string userId = Member(*body, "userId");
    if (!userId.empty() && !IsDecimalId(userId)) return Refuse(res, 400, "the ad user id is not a player's id");
    View view = mAds.CompleteView(userId, Member(*body, "adUnit"), Now());
    LogLine("view " + view.proof.transactionId + " by " + userId + (view.notified ? ", game server told" : ""));
    Answer(res, 200, {{"proof", common::AdProofJson(view.proof)}, {"notified", view.notified}});
  });

  // The pattern admits lower-case letters only; whether the name is a known provider is left to
  // IssueToken, which gives nothing if it refuses.
  mServer->Post(R"(/signin/([a-z]+))", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string provider = req.matches[1];
    std::optional<Json> body = TextObject(req.body);
    if (!body) return Refuse(res, 400, "expected {\"credential\": ..., \"name\": ...}");
    std::optional<IssuedToken> token =
        IssueToken(mSettings, provider, Member(*body, "credential"), Member(*body, "name"), Now());
    if (!token) return Refuse(res, 400, "unknown provider or credential");
    LogLine("signed in with " + provider + " as " + token->subject);
    Answer(res, 200, {{"idToken", token->idToken}, {"subject", token->subject}});
  });

  mServer->Get("/keys", [this](const httplib::Request&, httplib::Response& res) {
    Json signIn = Json::object();
    for (const auto& [name, p] : mSettings.signIn) {
      signIn[name] = {{"issuer", p.issuer}, {"audience", p.audience}, {"publicKey", p.key.PublicPem()}};
    }
    Answer(res, 200, {{"adNetwork", {{"publicKey", mSettings.adNetworkKey->PublicPem()}}}, {"signIn", signIn}});
  });
}

ProvidersApp::~ProvidersApp() { Stop(); }

// Binds on the caller's thread, so a failure throws here before any thread exists.
int ProvidersApp::Start(const std::string& address, int port) {
  int bound = port;
  if (port == 0) {
    bound = mServer->bind_to_any_port(address);
  } else if (!mServer->bind_to_port(address, port)) {
    bound = -1;
  }
  if (bound <= 0) throw std::runtime_error("cannot listen on " + address + ":" + std::to_string(port));
  mThread = std::thread([this] { mServer->listen_after_bind(); });
  // Waits until the server reports that it is running, for about two seconds at the least before
  // giving up and returning the port anyway.
  for (int i = 0; i < 2000 && !mServer->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return bound;
}

// Stopping the server makes listen_after_bind return, which lets the join finish. A second call
// finds nothing to join, so the destructor can follow an explicit Stop; destroying a thread still
// joinable would end the process.
void ProvidersApp::Stop() {
  if (mServer) mServer->stop();
  if (mThread.joinable()) mThread.join();
}

}  // namespace providers
