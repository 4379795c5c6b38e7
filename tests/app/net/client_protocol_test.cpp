// The request protocol as the server sees it: envelope bytes, plain bodies, signed GETs,
// answers, error reports and what reaches the log.
#include "app/host/bridge.h"
#include "app/net/security.h"
#include "app/platform/qvgame.h"
#include "tests/app/net/client_fixture.h"

namespace {

using app::Client;
using app::Json;
using apptest::ClientTest;

// Returns the member names in the order the object iterates them, so comparing the result with a
// vector checks the order of the members as well as their presence.
std::vector<std::string> Keys(const Json& object) {
  std::vector<std::string> keys;
  for (auto& [k, v] : object.items()) keys.push_back(k);
  return keys;
}

class ProtocolTest : public ClientTest {};

TEST_F(ProtocolTest, EncryptedPostCarriesCommonParametersAndSealedFields) {
  // With the server key known, the request seals its per-request key for the server, and
  // OpenEnvelope below can undo that with ServerKey().
  KnowServerKey();
  app::User::only().uid = 42;
  bool done = false;
  int32_t variation = -1;
  Answer("reward/real_time_reward", 200, R"({"variation":5,"currentAmount":105})");
  client().Checkin(false, [&](bool ok, int32_t v) {
    done = ok;
    variation = v;
  });
  ASSERT_TRUE(Until([&] { return done; }));
  EXPECT_EQ(variation, 5);

  auto seen = SeenAt("reward/real_time_reward");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].contentType, "application/json");
  Json body = *common::ParseJson(seen[0].body);
  // Compact text, members in wire order.
  EXPECT_EQ(seen[0].body, common::CompactJson(body));
  // The order is part of the expectation, not just the set of names. The uid member is there
  // because a user with uid 42 is signed in; a signed-out client leaves it out altogether.
  EXPECT_EQ(Keys(body), (std::vector<std::string>{"ts", "tz", "uid", "udid", "app", "version", "phoneType",
                                                  "key", "cipher", "signature"}));
  EXPECT_EQ(body["ts"], 1'700'000'000);
  EXPECT_EQ(body["tz"], "+8");
  EXPECT_EQ(body["uid"], 42);
  EXPECT_EQ(body["udid"], app::Bridge::GetUDID());
  EXPECT_EQ(body["app"], app::Bridge::AppName());
  EXPECT_EQ(body["version"], app::Bridge::Version());
  EXPECT_EQ(body["phoneType"], "0");
  // The signature member is sent but stays empty in this POST; it is the GETs that carry a real
  // signature, in their query.
  EXPECT_EQ(body["signature"], "");

  std::string error;
  auto opened = common::OpenEnvelope(body, ServerKey(), &error);
  ASSERT_TRUE(opened) << error;
  // The request key is derived from the stamp in "ts", so the expected key can be computed from
  // the test clock's value alone.
  EXPECT_EQ(opened->requestKey, common::RequestKeyFor(1'700'000'000));
  // Comparing the compact text also proves that the common parameters are not repeated inside the
  // sealed fields and that the fields keep their order.
  EXPECT_EQ(common::CompactJson(opened->data), R"({"rewardType":"check_in","rewardParam":{"isAd":false}})");
}

// The same encrypted request twice within one second would be the same bytes, which the
// server takes for a replay: the second goes out in the next second, with its own stamp and key.
TEST_F(ProtocolTest, TheSameEncryptedRequestTwiceInOneSecondWaitsForTheNext) {
  KnowServerKey();
  app::User::only().uid = 42;
  Answer("reward/real_time_reward", 200, R"({"variation":5,"currentAmount":105})");
  int answered = 0;
  // Adding the bool counts successes only: a failed answer adds 0, the count falls short, and the
  // wait below times out instead of passing.
  client().Checkin(false, [&](bool ok, int32_t) { answered += ok; });
  client().Checkin(false, [&](bool ok, int32_t) { answered += ok; });
  ASSERT_TRUE(Until([&] { return answered == 1; }));
  // The first answer may arrive before a wrongly released repeat has reached the server, so some
  // more frames run before the requests are counted.
  Settle(5);
  EXPECT_EQ(SeenAt("reward/real_time_reward").size(), 1u) << "the repeat waits while the second lasts";
  // Time moves only when the test moves it. One step takes the stamp from 1'700'000'000 to
  // 1'700'000'001, which makes the repeat a different request.
  clock->Advance(1);
  ASSERT_TRUE(Until([&] { return answered == 2; }));

  auto seen = SeenAt("reward/real_time_reward");
  ASSERT_EQ(seen.size(), 2u);
  std::vector<int64_t> stamps;
  for (const auto& request : seen) {
    Json body = *common::ParseJson(request.body);
    auto opened = common::OpenEnvelope(body, ServerKey());
    ASSERT_TRUE(opened);
    stamps.push_back(body["ts"].get<int64_t>());
    // Each key must match its own request's stamp. A repeat that took a fresh stamp but kept the
    // key it was first given would fail here.
    EXPECT_EQ(opened->requestKey, common::RequestKeyFor(stamps.back()));
    EXPECT_EQ(common::CompactJson(opened->data), R"({"rewardType":"check_in","rewardParam":{"isAd":false}})");
  }
  EXPECT_EQ(stamps, (std::vector<int64_t>{1'700'000'000, 1'700'000'001}));

  // Different requests in one second do not wait for each other.
  client().Checkin(true, [&](bool ok, int32_t) { answered += ok; });
  // The clock has not moved since the repeat went out at 1'700'000'001. Only isAd differs, so this
  // wait would time out if sharing the second were enough to hold a request back.
  ASSERT_TRUE(Until([&] { return answered == 3; }));
}

TEST_F(ProtocolTest, EncryptedPostWithoutFieldsOrWithoutKey) {
  // No fields: empty cipher, key still sent.
  KnowServerKey();
  bool done = false;
  client().LevelUp([&](bool) { done = true; });
  ASSERT_TRUE(Until([&] { return done; }));
  Json body = BodyAt("new/game/levelUp");
  EXPECT_EQ(body["cipher"], "");
  EXPECT_NE(body["key"], "");
  EXPECT_FALSE(body.contains("uid"));  // signed out

  // No key known: "key" stays empty, the fields still travel under the per-request key.
  app::User::only().publicKey.reset();
  // The flag must go back to false before each new request, or Until would return at once on the
  // previous answer and BodyAt would look too early.
  done = false;
  client().Feedback("hello", [&](bool) { done = true; });
  ASSERT_TRUE(Until([&] { return done; }));
  body = BodyAt("feedback");
  EXPECT_EQ(body["key"], "");
  // There is no sealed key to open here, so the test rebuilds the request key from the stamp and
  // decrypts directly. This also shows the wire form of the cipher: Base64 over AES-ECB.
  auto plain = common::AesEcbDecrypt(common::RequestKeyFor(1'700'000'000),
                                     *common::Base64Decode(body["cipher"].get<std::string>()));
  ASSERT_TRUE(plain);
  EXPECT_EQ(*plain, R"({"feedback":"hello"})");
}

TEST_F(ProtocolTest, PlainPostsNestOrInlineTheCommonParameters) {
  bool done = false;
  // The second argument is empty and the body then has no "content" member at all, while the
  // report of a failed request does carry one.
  client().Report("SHOP_SHOW_CARD_WINDOW", "", [&](bool) { done = true; });
  ASSERT_TRUE(Until([&] { return done; }));
  Json body = BodyAt("app/event");
  EXPECT_EQ(Keys(body), (std::vector<std::string>{"eventCode", "commonParm"}));
  EXPECT_EQ(body["eventCode"], "SHOP_SHOW_CARD_WINDOW");
  // The plain form still holds key, cipher and signature, so the common parameters have the same
  // layout as in an encrypted POST. No uid appears because nobody is signed in.
  EXPECT_EQ(Keys(body["commonParm"]), (std::vector<std::string>{"ts", "tz", "udid", "app", "version", "phoneType",
                                                                "key", "cipher", "signature"}));

  // A plain POST without fields sends the common parameters themselves.
  done = false;
  // Post hands back a task that the host has to run. Here false asks for a plain body and the
  // empty object means there are no fields.
  host->StartTask(client().Post("bare", false, Json::object(),
                                [&](bool, const Json&, const std::optional<std::string>&) { done = true; }));
  ASSERT_TRUE(Until([&] { return done; }));
  body = BodyAt("bare");
  EXPECT_EQ(Keys(body).front(), "ts");
  EXPECT_FALSE(body.contains("commonParm"));
}

TEST_F(ProtocolTest, SignedGetsSignExactlyWhatIsSent) {
  // Find a page size whose signature holds a "+", so the %2B rule is seen on the wire.
  app::User::only().uid = 42;
  // The Base64 text of a SHA-256 hash holds a "+" in roughly half of all cases, so the search ends
  // after a few page sizes.
  int pageSize = 10;
  // What gets signed is the path with its leading slash plus the query in wire order, without the
  // host, followed by the salt. Changing the order of the parameters changes the signature.
  auto rawFor = [](int size) { return "/new/inviteLog?pageNum=1&pageSize=" + std::to_string(size) + "&uid=42"; };
  while (common::Sha256Base64(rawFor(pageSize) + Client::Salt()).find('+') == std::string::npos) ++pageSize;
  std::string signature = common::Sha256Base64(rawFor(pageSize) + Client::Salt());

  bool done = false;
  Answer("new/inviteLog", 200, R"({"inviteeInfos":[]})");
  client().FriendList(1, pageSize, [&](bool, auto) { done = true; });
  ASSERT_TRUE(Until([&] { return done; }));
  auto seen = SeenAt("new/inviteLog");
  ASSERT_EQ(seen.size(), 1u);
  std::string encoded;
  // Only "+" is escaped, because query decoding commonly turns a bare "+" into a space and the
  // signature would no longer match. The "/" and "=" of Base64 travel as they are.
  for (char c : signature) encoded += c == '+' ? std::string("%2B") : std::string(1, c);
  EXPECT_EQ(seen[0].target, rawFor(pageSize) + "&signature=" + encoded);
  EXPECT_EQ(encoded, app::Security::UrlEncode(signature, "+"));

  // No query: only the signature.
  done = false;
  client().AreaList([&](bool) { done = true; });
  ASSERT_TRUE(Until([&] { return done; }));
  seen = SeenAt("areas");
  ASSERT_EQ(seen.size(), 1u);
  // Without a query the signed text has no "?", and the signature itself opens the query with "?"
  // in place of "&". The uid is not added here although a user is signed in.
  EXPECT_EQ(seen[0].target, "/areas?signature=" + app::Security::UrlEncode(
                                                      common::Sha256Base64("/areas" + Client::Salt()), "+"));
}

TEST_F(ProtocolTest, QueryValuesTravelUnencoded) {
  // The zone is sent in whole hours with its sign: 5 * 3600 + 1800 is 19800 seconds, five and a
  // half hours, and goes out as "+5". Zero still gets a plus.
  struct Case {
    int offset;
    std::string tz;
  } cases[] = {{8 * 3600, "+8"}, {5 * 3600 + 1800, "+5"}, {0, "+0"}, {-5 * 3600, "-5"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.tz);
    clock->SetLocalOffset(c.offset);
    bool done = false;
    // Requests from earlier rounds stay recorded on the server, so each round checks for one more
    // than before.
    size_t before = SeenAt("new/checkIn/status").size();
    client().CheckinStatus([&](bool) { done = true; });
    ASSERT_TRUE(Until([&] { return done; }));
    auto seen = SeenAt("new/checkIn/status");
    ASSERT_EQ(seen.size(), before + 1);
    std::string raw = "/new/checkIn/status?ts=1700000000&tz=" + c.tz;
    // 11 is the length of "&signature=", so the first part ends exactly where the signature value
    // begins.
    EXPECT_EQ(seen.back().target.substr(0, raw.size() + 11), raw + "&signature=");
    // The "+" of the zone is signed and sent as it is; only a "+" within the signature becomes
    // %2B.
    EXPECT_EQ(seen.back().target.substr(raw.size() + 11),
              app::Security::UrlEncode(common::Sha256Base64(raw + Client::Salt()), "+"));
  }

  // The app name rides unencoded too, uid last.
  app::User::only().uid = 42;
  bool done = false;
  Answer("get_messages", 200, "[]");
  client().MessagesList(1, 100, [&](bool, auto) { done = true; });
  ASSERT_TRUE(Until([&] { return done; }));
  // rfind with position 0 can match only at the start, so a result of 0 means that the target
  // begins with this text. The signature after it is left unchecked.
  EXPECT_EQ(SeenAt("get_messages").at(0).target.rfind(
                "/get_messages?app=" + app::Bridge::AppName() + "&pageNum=1&pageSize=100&uid=42&signature=", 0),
            0u);
}

TEST_F(ProtocolTest, FailedRequestReportsAndShowsTheKnownCodeAfterTheCallback) {
  Answer("reward/exchange", 400, R"({"code":"COINS.ARE.NOT.ENOUGH.TO.PAY"})");
  engine::LogCapture log;
  bool called = false, ok = true;
  // The placeholder keeps a callback that never ran from passing for one that saw no toasts.
  std::vector<std::string> toastsAtCallback{"not called"};
  client().ShopCard(3, "a@b.c", "", [&](bool success) {
    called = true;
    ok = success;
    toastsAtCallback = Toasts();
  });
  // The error report is the last request of this exchange, so waiting for it gives the callback
  // time to run first.
  ASSERT_TRUE(Until([&] { return SeenAt("app/event").size() == 1; }));
  EXPECT_TRUE(called);
  EXPECT_FALSE(ok);
  Json report = BodyAt("app/event");
  EXPECT_EQ(report["eventCode"], "SERVER_NETWORK_ERR");
  // "content" is a string that itself holds JSON, with the HTTP status as text in "type". It is
  // compared as a whole, so the order of its members counts too.
  EXPECT_EQ(report["content"],
            R"({"type":"400","url":")" + peer.Base() +
                R"(reward/exchange","error":"Protocol","code":"COINS.ARE.NOT.ENOUGH.TO.PAY"})");
  // The toast comes after the caller heard back, and goes after 2 seconds.
  EXPECT_TRUE(toastsAtCallback.empty());
  EXPECT_EQ(Toasts(), std::vector<std::string>{"Not enough gems"});
  // For the toast to be gone, 125 frames must add up to more than its 2 seconds, so a headless
  // frame has to stand for at least about 16 ms.
  loop().RunHeadlessFrames(125);
  EXPECT_TRUE(Toasts().empty());
  EXPECT_TRUE(log.Contains("Response: " + peer.Base() + "reward/exchange, failure: HTTP/1.1 400"));
}

TEST_F(ProtocolTest, ErrorReportContents) {
  // Plain text, an empty body and an array all give the code "unknown", and a numeric 17 becomes
  // the text "17". The last body lacks its closing brace and brings no report at all, though the
  // caller still hears of the failure.
  struct Case {
    int status;
    std::string body;
    bool reported;
    std::string code;
  } cases[] = {
      {500, "Internal error", true, "unknown"},
      {404, "", true, "unknown"},
      {400, "[1,2]", true, "unknown"},
      {400, R"({"code":17})", true, "17"},
      {400, R"({"code":"X"})", true, "X"},
      {400, R"({"code":"X")", false, ""},  // malformed: logged, no report
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.body);
    Answer("feedback", c.status, c.body);
    clock->Advance(1);  // the same feedback again, a second later
    size_t before = SeenAt("app/event").size();
    bool called = false;
    client().Feedback("x", [&](bool ok) {
      EXPECT_FALSE(ok);
      called = true;
    });
    ASSERT_TRUE(Until([&] { return called; }));
    // The result of this wait is ignored on purpose, since the count below decides. Rows without a
    // report skip it, and Settle then leaves time for an unexpected one to show up.
    if (c.reported) Until([&] { return SeenAt("app/event").size() > before; });
    Settle();
    auto events = SeenAt("app/event");
    ASSERT_EQ(events.size(), before + (c.reported ? 1 : 0));
    EXPECT_TRUE(Toasts().empty());  // no known code
    if (c.reported) {
      // Two parses are needed: one for the request body and one for the JSON text held in its
      // "content" string.
      Json content = *common::ParseJson((*common::ParseJson(events.back().body))["content"].get<std::string>());
      EXPECT_EQ(content["type"], std::to_string(c.status));
      EXPECT_EQ(content["error"], "Protocol");
      EXPECT_EQ(content["code"], c.code);
    }
  }
}

TEST_F(ProtocolTest, UnreachableServerFailsOnceAndReportsConnection) {
  // The report itself also goes nowhere; its failure files nothing more.
  peer.Stop();
  int calls = 0;
  engine::LogCapture log;
  client().LevelUp([&](bool ok) {
    EXPECT_FALSE(ok);
    ++calls;
  });
  ASSERT_TRUE(Until([&] { return calls == 1; }));
  // The long run of frames would expose a chain in which each failed report files another. With
  // the server down such a chain would never end.
  Settle(60);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(log.Count("Response: " + peer.Base() + "app/event, failure"), 1);
  EXPECT_EQ(log.Count("Request: " + peer.Base() + "app/event"), 1);
  // The quotes are escaped because the log shows the report's body, where "content" is JSON inside
  // a string. "Connection" marks a server that was not reached, as opposed to "Protocol" for an
  // error answer.
  EXPECT_TRUE(log.Contains(R"(\"error\":\"Connection\")")) ;
}

TEST_F(ProtocolTest, UnusableAnswersAndKeysFailTheOperationOnce) {
  // A public key that cannot be read: nothing is sent, the caller hears back once.
  app::User::only().publicKey = "bm90IGEga2V5";
  int calls = 0;
  // Starting from 7 makes the later check for 0 meaningful: the callback must have passed the 0
  // itself.
  int32_t variation = 7;
  client().Checkin(true, [&](bool ok, int32_t v) {
    EXPECT_FALSE(ok);
    variation = v;
    ++calls;
  });
  EXPECT_EQ(calls, 0);  // never from inside the call
  ASSERT_TRUE(Until([&] { return calls == 1; }));
  Settle();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(variation, 0);
  // This counts every path, so it also shows that a failure before sending files no error report
  // with the server.
  EXPECT_EQ(peer.SeenCount(), 0u);

  // A successful answer that is not JSON.
  app::User::only().publicKey.reset();
  Answer("reward/real_time_reward", 200, "OK");
  app::User::only().currency = 10;
  client().CastGem([&](bool ok) {
    EXPECT_FALSE(ok);
    ++calls;
  });
  ASSERT_TRUE(Until([&] { return calls == 2; }));
  Settle();
  EXPECT_EQ(calls, 2);
  // The currency stays at 10, so an answer that cannot be parsed changes nothing in the user's
  // state.
  EXPECT_EQ(app::User::only().currency, 10);
}

TEST_F(ProtocolTest, NoCallbackOnceTheHostIsGone) {
  peer.Post("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    res.set_content("{}", "application/json");
  });
  auto windowNode = engine::Node::Create("Window");
  auto* window = windowNode->AddComponent<apptest::HostBehaviour>();
  bool called = false;
  Client::only(window).LevelUp([&](bool) { called = true; });
  // No frame runs between the call and this line, so the host goes away while the operation is
  // still pending.
  windowNode->DestroyNow();
  Settle(30);
  EXPECT_FALSE(called);
  // The request must also leave the pool. One that merely lost its callback would still count as
  // running.
  EXPECT_EQ(engine::Engine::Get().Service<engine::WebRequestPool>().runningCount(), 0);
  // With its host gone the client has no host to start anything on.
  EXPECT_EQ(Client::myBehaviour(), nullptr);
}

TEST_F(ProtocolTest, LogsNeverHoldTokensOrKeys) {
  KnowServerKey();
  engine::LogCapture log;
  app::User::only().idToken = "SECRET-ID-TOKEN-123";
  bool done = false;
  client().Login([&](bool, auto) { done = true; });
  ASSERT_TRUE(Until([&] { return done; }));
  done = false;
  client().Feedback("hi", [&](bool) { done = true; });
  ASSERT_TRUE(Until([&] { return done; }));
  EXPECT_TRUE(log.Contains("Login Login Login"));
  EXPECT_TRUE(log.Contains(R"("accesstoken":"****")"));
  // Masking works on single members, not on whole bodies: ordinary fields such as the feedback
  // text are still logged in full.
  EXPECT_TRUE(log.Contains("Plain text: {\"feedback\":\"hi\"}"));
  done = false;
  client().ShopCard(3, "ana@example.com", "+1 555 0100", [&](bool) { done = true; });
  ASSERT_TRUE(Until([&] { return done; }));
  EXPECT_TRUE(log.Contains(R"("email":"****","phone":"****")"));
  // The masking touches the log only; the sealed fields that reach the server hold the real
  // address.
  EXPECT_EQ(OpenedAt("reward/exchange")["email"], "ana@example.com");
  // The clock stands still in this test, so the sealed requests share one stamp and this one key
  // covers them all.
  std::string requestKey = common::RequestKeyFor(1'700'000'000);
  for (auto& line : log.lines()) {
    EXPECT_EQ(line.find("SECRET-ID-TOKEN-123"), std::string::npos) << line;
    EXPECT_EQ(line.find(requestKey), std::string::npos) << line;
    EXPECT_EQ(line.find("ana@example.com"), std::string::npos) << line;
    // Searching for a part of the number also catches a line that hides only its beginning.
    EXPECT_EQ(line.find("555 0100"), std::string::npos) << line;
  }
  // The server did get the token.
  EXPECT_EQ(BodyAt("login")["accesstoken"], "SECRET-ID-TOKEN-123");
}

}  // namespace

namespace {

TEST(ServerOptionTest, ReplacesTheTestBaseInDevelopmentBuildsOnly) {
  // The process id keeps parallel runs apart, and the temporary folder keeps the settings of
  // whoever runs the tests out of play.
  auto config = std::filesystem::temp_directory_path() / ("woodspin-option-" + std::to_string(getpid()));
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  setenv("WOODSPIN_HOST_DEBUG", "1", 1);
  // Each change of the environment is followed by a reload before the client is asked again, so
  // that the new values take effect.
  qv_reloadSettings();
  engine::Log::SetEchoToStderr(false);
  std::string original = app::Client::TEST_BASE();
  // An accepted address gets a closing slash when it lacks one, because paths are appended
  // directly to the base. Empty, file and ftp addresses are refused and leave the original in
  // place.
  struct Case {
    const char* url;
    bool ok;
    std::string base;
  } cases[] = {
      {"http://127.0.0.1:9999", true, "http://127.0.0.1:9999/"},
      {"https://h.example/api/", true, "https://h.example/api/"},
      {"", false, original},
      {"file:///etc/passwd", false, original},
      {"ftp://h/", false, original},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.url);
    // Without this, a refused address would leave the base of an earlier round in force and the
    // comparison with the original would fail.
    app::Client::ClearTestBaseOverride();
    EXPECT_EQ(app::Client::SetTestBaseOverride(c.url), c.ok);
    EXPECT_EQ(app::Client::TEST_BASE(), c.base);
    EXPECT_EQ(app::Client::BASE(), c.base);
  }
  // A release build keeps its servers whatever the command line says.
  app::Client::ClearTestBaseOverride();
  setenv("WOODSPIN_HOST_DEBUG", "0", 1);
  qv_reloadSettings();
  EXPECT_FALSE(app::Client::SetTestBaseOverride("http://127.0.0.1:9999/"));
  EXPECT_EQ(app::Client::TEST_BASE(), original);
  EXPECT_EQ(app::Client::BASE(), app::Client::PRODUCT_BASE());
  // The environment belongs to the whole process, so the development setting is put back for
  // whatever runs next.
  setenv("WOODSPIN_HOST_DEBUG", "1", 1);
  qv_reloadSettings();
  app::Client::ClearTestBaseOverride();
  // The shipped settings are development values for the reference server.
  EXPECT_EQ(app::Client::TEST_SALT().size(), 6u);
  EXPECT_EQ(app::Client::PRODUCT_SALT().size(), 16u);
  EXPECT_EQ(app::Client::TEST_AES_KEY(), app::Client::PRODUCT_AES_KEY());
  EXPECT_EQ(app::Client::PRODUCT_BASE().rfind("https://", 0), 0u);
  engine::Log::SetEchoToStderr(true);
  // The error_code form does not throw, so trouble while removing the folder cannot fail the test.
  std::error_code ec;
  std::filesystem::remove_all(config, ec);
}

}  // namespace
