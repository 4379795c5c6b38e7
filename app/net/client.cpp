/*
 * Carries the app's requests to its server and brings the answers back. StartPost and StartGet run
 * Post or Get as a task on the host last given to only(); the task builds the address and body,
 * sends, and awaits Answer, which parses the body and calls the callback. A failed request can
 * also be filed as an event whose error code goes on to NetHooks. Bridge::IsDebug() picks the test
 * or product address, salt and AES key from settings parsed once, on first use. Those settings,
 * the task host and the last server key live in function-local statics.
 */
#include "app/net/client.h"

#include "app/host/bridge.h"
#include "app/net/net_hooks.h"
#include "app/net/repeat_spacing.h"
#include "app/net/report_mgr.h"
#include "app/net/user.h"
#include "app/platform/weak.h"

#include <chrono>

namespace app {

const char* BuildSettingsJson();

namespace {

// The override sits beside testBase and does not replace it, so clearing it brings the built-in
// address back.
struct Settings {
  std::string testBase, productBase, testSalt, productSalt, testAesKey, productAesKey, accessToken;
  std::optional<std::string> testBaseOverride;
};

// The reference is not const because SetTestBaseOverride() writes into the one shared object. A
// setting that is missing or not a text is logged and left empty.
Settings& BuildSettings() {
  static Settings settings = [] {
    Settings s;
    auto json = ParseJson(BuildSettingsJson());
    if (!json || !json->is_object()) {
      engine::Log::Error("Build settings are not a JSON object");
      return s;
    }
    auto text = [&](const char* key) {
      auto it = json->find(key);
      if (it == json->end() || !it->is_string()) {
        engine::Log::Error(std::string("Build setting missing: ") + key);
        return std::string();
      }
      return it->get<std::string>();
    };
    s.testBase = text("TEST_BASE");
    s.productBase = text("PRODUCT_BASE");
    s.testSalt = text("TEST_SALT");
    s.productSalt = text("PRODUCT_SALT");
    s.testAesKey = text("TEST_AES_KEY");
    s.productAesKey = text("PRODUCT_AES_KEY");
    s.accessToken = text("DEFAULT_ACCESS_TOKEN");
    return s;
  }();
  return settings;
}

// The task host last passed to only().
Weak<engine::Component>& TaskHost() {
  static Weak<engine::Component> host;
  return host;
}

// Access tokens, e-mail addresses and phone numbers never reach the log.
Json MaskedForLog(const Json& body) {
  // Masks a copy, because Post still has to send the real values.
  // {"phone":"555","a":{"email":"x"}} is logged as {"phone":"****","a":{"email":"****"}}.
  Json copy = body;
  if (copy.is_object()) {
    for (auto& [key, value] : copy.items()) {
      // Tokens are secrets; a player's e-mail address and phone number are personal data.
      if ((key == "accesstoken" || key == "email" || key == "phone") && value.is_string()) {
        value = "****";
      } else if (value.is_object()) {
        value = MaskedForLog(value);
      }
    }
  }
  return copy;
}

enum class ErrorKind { Connection, Protocol, DataProcessing };

const char* KindText(ErrorKind k) {
  switch (k) {
    case ErrorKind::Connection: return "Connection";
    case ErrorKind::Protocol: return "Protocol";
    case ErrorKind::DataProcessing: return "DataProcessing";
  }
  return "DataProcessing";
}

ErrorKind KindOf(const engine::WebRequest& r) {
  switch (r.result()) {
    case engine::WebRequest::Result::ConnectionError: return ErrorKind::Connection;
    case engine::WebRequest::Result::ProtocolError: return ErrorKind::Protocol;
    default: return ErrorKind::DataProcessing;
  }
}

// Malformed structure (unbalanced brackets and the like) as opposed to text that simply is
// not JSON: only the former is an error of the error report itself.
bool LooksLikeBrokenJson(const std::string& body) {
  // The first character that is not white space decides: " {"a":" gives true, "<html>" and an
  // empty body give false. The cast is needed because std::isspace() is undefined for negative
  // char values.
  for (char c : body) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    return c == '{' || c == '[';
  }
  return false;
}

// Returns the answer's "code" as text, a number such as 1001 becoming "1001" through dump().
// Nothing comes back in two cases: a body that starts like JSON but does not parse, for which no
// event is posted, and a body without a code, such as an HTML page, for which the event says
// "unknown".
std::optional<std::string> FileErrorReport(long status, const std::string& url, ErrorKind kind,
                                           const std::string& body) {
  auto parsed = ParseJson(body);
  if (!parsed && LooksLikeBrokenJson(body)) {
    engine::Log::Error("ErrorReport: answer is malformed JSON: " + body);
    return std::nullopt;
  }
  std::optional<std::string> code;
  if (parsed && parsed->is_object()) {
    auto it = parsed->find("code");
    if (it != parsed->end() && !it->is_null())
      code = it->is_string() ? it->get<std::string>() : it->dump();
  }
  ReportMgr::EventMap map{{"type", std::to_string(status)},
                          {"url", url},
                          {"error", KindText(kind)},
                          {"code", code.value_or("unknown")}};
  ReportMgr::SERVER_NETWORK_ERR.Post(map);
  return code;
}

// The server's key read from its text, kept while the text stays the same: reading the key
// cost more than sealing the request with it.
std::optional<common::RsaKey> ServerKey(const std::string& text, std::string* error) {
  static std::string keptText;
  static std::optional<common::RsaKey> kept;
  // A failed read is not kept: `kept` stays empty, so the next call reads again and fills `error`
  // again. Another key text also forces a read.
  if (!kept || keptText != text) {
    kept = common::RsaKey::ReadPublic(text, error);
    keptText = kept ? text : std::string();
  }
  return kept;
}

}  // namespace

// The latest call decides the host for whatever starts next. The client itself is a static, so
// tasks that run its member functions may outlive the caller that started them.
Client& Client::only(engine::Component* behaviour) {
  static Client client;
  TaskHost() = Weak<engine::Component>(behaviour);
  return client;
}

engine::Component* Client::myBehaviour() { return TaskHost().get(); }

// The reference may point into the override, so it must not be kept across a call that sets or
// clears it; BASE() returns a copy.
const std::string& Client::TEST_BASE() {
  auto& s = BuildSettings();
  return s.testBaseOverride ? *s.testBaseOverride : s.testBase;
}
const std::string& Client::PRODUCT_BASE() { return BuildSettings().productBase; }
const std::string& Client::TEST_SALT() { return BuildSettings().testSalt; }
const std::string& Client::PRODUCT_SALT() { return BuildSettings().productSalt; }
const std::string& Client::TEST_AES_KEY() { return BuildSettings().testAesKey; }
const std::string& Client::PRODUCT_AES_KEY() { return BuildSettings().productAesKey; }
const std::string& Client::DEFAULT_ACCESS_TOKEN() { return BuildSettings().accessToken; }

std::string Client::BASE() { return Bridge::IsDebug() ? TEST_BASE() : PRODUCT_BASE(); }
std::string Client::Salt() { return Bridge::IsDebug() ? TEST_SALT() : PRODUCT_SALT(); }
std::string Client::AesKey() { return Bridge::IsDebug() ? TEST_AES_KEY() : PRODUCT_AES_KEY(); }

bool Client::SetTestBaseOverride(const std::string& url) {
  bool http = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
  if (!http || url.find_first_of(" \t\r\n?#") != std::string::npos) {
    engine::Log::Error("Server URL refused (http:// or https:// only): " + url);
    return false;
  }
  if (!Bridge::IsDebug()) {
    engine::Log::Error("Server URL can only be changed in a development build");
    return false;
  }
  std::string base = url;
  // The check above lets no empty text through, so back() has a character to read. With the slash,
  // a base ending in "/api" and the path "login" make "/api/login".
  if (base.back() != '/') base.push_back('/');
  BuildSettings().testBaseOverride = base;
  engine::Log::Info("Test server: " + base);
  return true;
}

void Client::ClearTestBaseOverride() { BuildSettings().testBaseOverride.reset(); }

Json Client::CommonParameters() {
  // The server checks the stamp against its own clock: the real time, even when a repeatable
  // run gives the device game time.
  auto& clock = engine::Clock::Wall();
  common::CommonParameters p;
  p.ts = clock.UnixSeconds();
  p.tz = common::TzText(clock.LocalOffsetSeconds());
  p.uid = User::only().uid;
  p.udid = Bridge::GetUDID();
  p.app = Bridge::AppName();
  p.version = Bridge::Version();
  return common::BuildCommonParameters(p);
}

// Parameters are taken by value: the task goes on after the starting call has returned, and
// references would dangle.
engine::Task Client::Post(std::string path, bool encrypt, Json data, AnswerCallback callback) {
  std::string target = BASE() + path;
  bool debug = Bridge::IsDebug();
  Json body;
  std::optional<std::string> buildError;
  if (!data.is_object()) data = Json::object();
  if (encrypt) {
    // Two requests count as the same when path and data match. The common parameters are built
    // only after the wait, so they carry the time of sending.
    const std::string sameness = path + "\n" + CompactJson(data);
    if (RepeatSpacing::only().SentIn(sameness, engine::Clock::Wall().UnixSeconds())) {
      engine::Log::Info("Request: " + target + " waits for the next second: the same request was just sent");
      const int64_t second = engine::Clock::Wall().UnixSeconds();
      const auto started = std::chrono::steady_clock::now();
      // At most a little over a second, whatever the clock does (a test's clock may stand still).
      auto nextSecond = [second, started] {
        // Any change of the second ends the wait, so a clock set back does not prolong it. A
        // repeat asked for at 100.7 goes on at 101.0, after about 0.3 seconds.
        return engine::Clock::Wall().UnixSeconds() != second ||
               std::chrono::steady_clock::now() - started > std::chrono::milliseconds(1100);
      };
      if (engine::Engine::Get().frameLoop().repeatable()) {
        // Game time waits for requests in a repeatable run, so the wait costs no frames.
        engine::Engine::Get().frameLoop().WaitInFrame(nextSecond);
      } else {
        engine::WaitUntil untilThen{nextSecond};
        co_await std::move(untilThen);
      }
    }
    // The clock is read again because a wait may have moved it on; the mark must carry the second
    // in which the request goes out.
    RepeatSpacing::only().Mark(sameness, engine::Clock::Wall().UnixSeconds());
    Json common = CommonParameters();
    std::string requestKey = common::RequestKeyFor(engine::Clock::Wall().UnixSeconds());
    std::optional<common::RsaKey> serverKey;
    const auto& pub = User::only().publicKey;
    std::string error;
    // Having no key is allowed, and SealEnvelope() then gets a null pointer. A key that is there
    // but cannot be read stops the request; it does not fall back to sealing without one.
    if (pub && !pub->empty()) {
      serverKey = ServerKey(*pub, &error);
      if (!serverKey) buildError = "The server's public key cannot be read: " + error;
    }
    if (!buildError) {
      auto sealed = common::SealEnvelope(std::move(common), data, requestKey,
                                         serverKey ? &*serverKey : nullptr, &error);
      if (sealed)
        body = std::move(*sealed);
      else
        buildError = "The request cannot be encrypted: " + error;
    }
  } else {
    body = common::BuildPlainBody(data, CommonParameters());
  }
  if (buildError) {
    // Nothing was sent; the caller still hears back once, a frame later, like any answer.
    engine::Log::Error("Request: " + target + ", not sent: " + *buildError);
    co_await engine::NextFrame{};
    callback(false, Json(), buildError);
    co_return;
  }
  std::string bodyText = CompactJson(body);
  engine::Log::Info("Request: " + target + ", data: " + CompactJson(MaskedForLog(body)));
  if (debug && encrypt) engine::Log::Info("Plain text: " + CompactJson(MaskedForLog(data)));
  auto request = engine::WebRequest::Post(target, bodyText, "application/json");
  request->Send();
  co_await Answer(request, target, path != "app/event", std::move(callback));
}

engine::Task Client::Get(std::string path, Query query, AnswerCallback callback) {
  std::string url = BASE() + common::SignedGetTarget(path, query, Salt());
  engine::Log::Info("Request: " + url);
  auto request = engine::WebRequest::Get(url);
  request->Send();
  co_await Answer(request, url, true, std::move(callback));
}

engine::Task Client::Answer(std::shared_ptr<engine::WebRequest> request, std::string target,
                            bool reportErrors, AnswerCallback callback) {
  // A named waiter holding a plain pointer: the request outlives it in this frame.
  engine::WebRequest* pending = request.get();
  engine::WaitUntil untilDone{[pending] { return pending->done(); }};
  co_await std::move(untilDone);
  std::string error = request->error();
  ErrorKind kind = KindOf(*request);
  if (request->succeeded()) {
    engine::Log::Info("Response: " + target + ", success: " + request->body());
    if (auto parsed = ParseJson(request->body())) {
      request.reset();
      callback(true, *parsed, std::nullopt);
      co_return;
    }
    // A request can succeed and still carry a body that is not JSON. It then takes the failure
    // path, with this text in place of the request's own error.
    error = "The answer is not JSON";
    kind = ErrorKind::DataProcessing;
  }
  engine::Log::Error("Response: " + target + ", failure: " + error + " " + request->body());
  // The caller hears first; the report and the error-code hook follow, so they find whatever state
  // the callback left.
  callback(false, Json(), error);
  if (reportErrors) {
    auto code = FileErrorReport(request->status(), request->url(), kind, request->body());
    if (code) NetHooks::ErrorCode(*code);
  }
}

// Files the report and returns the code, but unlike Answer() does not call NetHooks::ErrorCode();
// that is up to the caller.
std::optional<std::string> Client::ErrorReport(const engine::WebRequest& request) {
  return FileErrorReport(request.status(), request.url(), KindOf(request), request.body());
}

void Client::StartPost(std::string path, bool encrypt, Json data, AnswerCallback callback) {
  engine::Component* host = myBehaviour();
  if (!host) {
    engine::Log::Error("Request: " + path + " not started: no live task host");
    return;
  }
  host->StartTask(Post(std::move(path), encrypt, std::move(data), std::move(callback)));
}

void Client::StartGet(std::string path, Query query, AnswerCallback callback) {
  engine::Component* host = myBehaviour();
  if (!host) {
    engine::Log::Error("Request: " + path + " not started: no live task host");
    return;
  }
  host->StartTask(Get(std::move(path), std::move(query), std::move(callback)));
}

}  // namespace app
