/*
 * Signs in as the guest and through each provider, and checks the answers, the tokens and the
 * identity file behind them. qv_login only files a request; qv_pump delivers the answer to a
 * callback, which stores it in a global list. SignIn wraps that round trip, Token takes the access
 * token out of the answer, and Subject verifies a provider's token with the public key of the
 * providers service. The remaining tests cover file permissions, a damaged file, failures and the
 * order of requests.
 */
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "common/identity_token.h"
#include "host_fixture.h"

namespace qvtest {
namespace {

struct LoginAnswer {
  // A copy of the callback's text, so it can be read after the callback has returned. Building it
  // needs a non-null msg, on failure too.
  int32_t success;
  std::string msg;
};
// The callbacks are plain functions with no context argument, so their answers go into globals.
// SetUp empties both lists, or answers from an earlier test would be counted.
std::vector<LoginAnswer> gAnswers;
std::vector<LoginAnswer> gOtherAnswers;

void OnLogin(int32_t success, const char* msg) { gAnswers.push_back({success, msg}); }
void OnOtherLogin(int32_t success, const char* msg) { gOtherAnswers.push_back({success, msg}); }

class SignInTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    gAnswers.clear();
    gOtherAnswers.clear();
  }

  // Signs in and pumps once; returns the one answer.
  LoginAnswer SignIn(int32_t with) {
    gAnswers.clear();
    qv_login(with, OnLogin);
    qv_pump();
    EXPECT_EQ(gAnswers.size(), 1u);
    // With no answer the result is -1, which matches neither success (1) nor failure (0), so the
    // caller's own check fails as well.
    return gAnswers.empty() ? LoginAnswer{-1, ""} : gAnswers.back();
  }

  std::string Token(int32_t with) {
    LoginAnswer a = SignIn(with);
    EXPECT_EQ(a.success, 1) << a.msg;
    // Parsing without exceptions turns a bad answer into an empty token, and the test goes on to
    // its own checks.
    auto doc = nlohmann::json::parse(a.msg, nullptr, false);
    return doc.is_object() ? doc.value("accessToken", "") : "";
  }

  std::filesystem::path IdentityFile() const { return configDir / "identity.json"; }

  // The subject of a provider's token, checked as the game server checks it ("" if it fails).
  std::string Subject(int32_t with, const std::string& token) {
    // Indexed by the login constant, so the order here must follow the QV_LOGIN_ values. The first
    // slot is empty, as the guest has no provider to look up.
    const char* names[] = {"", "google", "facebook", "apple"};
    const auto& provider = Providers().GetSettings().signIn.at(names[with]);
    // Only the public half is used, read back from its PEM text, so the check does not lean on the
    // private key.
    auto publicHalf = common::SigningKey::ReadPublicPem(provider.key.PublicPem());
    auto claims = common::VerifyIdentityToken(token, *publicHalf, provider.issuer, provider.audience,
                                              std::time(nullptr), 60);
    return claims ? claims->subject : "";
  }
};

// A file that is missing reads as "", the same as an empty one.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(SignInTest, EachProviderAnswersTheSignInJsonWithItsOwnStableToken) {
  const int32_t providers[] = {QV_LOGIN_GUEST, QV_LOGIN_GOOGLE, QV_LOGIN_FACEBOOK,
                               QV_LOGIN_APPLE};
  std::vector<std::string> identities;
  for (int32_t with : providers) {
    LoginAnswer a = SignIn(with);
    ASSERT_EQ(a.success, 1) << a.msg;
    auto doc = nlohmann::json::parse(a.msg);
    for (const char* key : {"name", "avatar", "email", "accessToken"}) {
      ASSERT_TRUE(doc.contains(key) && doc[key].is_string()) << key << " in " << a.msg;
    }
    EXPECT_FALSE(doc["name"].get<std::string>().empty());
    const std::string token = doc["accessToken"];
    if (with == QV_LOGIN_GUEST) {
      // The guest is its device: a local token, no provider.
      EXPECT_EQ(token.size(), 64u);
      EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
      EXPECT_EQ(Token(with), token) << "the guest changed its identity";
      identities.push_back(token);
      continue;
    }
    // The others bring their provider's signed identity token, with a subject that stays.
    const std::string subject = Subject(with, token);
    EXPECT_FALSE(subject.empty()) << token;
    // Subjects are compared rather than whole tokens, since a token signed anew may differ while
    // the identity stays the same.
    EXPECT_EQ(Subject(with, Token(with)), subject) << "provider " << with << " changed its identity";
    identities.push_back(subject);
  }
  // std::unique compares neighbours only, so equal identities have to be sorted next to each other
  // first. It returns end() just when no two are equal.
  std::sort(identities.begin(), identities.end());
  EXPECT_EQ(std::unique(identities.begin(), identities.end()), identities.end()) << "providers share an identity";

  // The identity survives the process: a fresh read of the folder gives the same token.
  const std::string guest = identities.empty() ? "" : Token(QV_LOGIN_GUEST);
  qv_reloadSettings();
  EXPECT_EQ(Token(QV_LOGIN_GUEST), guest);
  EXPECT_EQ(ReadFile(IdentityFile()).find(guest) != std::string::npos, true);
}

TEST_F(SignInTest, IdentityFileIsOwnerOnly) {
  Token(QV_LOGIN_GOOGLE);
  // st_mode also holds the file type, so the masks pick out permission bits: 0777 for an exact
  // match, 077 for whatever group and others may do.
  struct stat st {};
  ASSERT_EQ(stat(IdentityFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(configDir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u) << "config folder open to others";

  // Widened by hand: the next sign-in keeps the identity and closes the file again.
  const std::string token = Token(QV_LOGIN_GOOGLE);
  chmod(IdentityFile().c_str(), 0644);
  EXPECT_EQ(Token(QV_LOGIN_GOOGLE), token);
  ASSERT_EQ(stat(IdentityFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SignInTest, DamagedIdentityFileFailsAndIsKept) {
  std::filesystem::create_directories(configDir);
  std::ofstream(IdentityFile()) << "{ not json";
  LoginAnswer a = SignIn(QV_LOGIN_GUEST);
  EXPECT_EQ(a.success, 0);
  EXPECT_NE(a.msg.find("damaged"), std::string::npos) << a.msg;
  // A fresh identity written over the damaged file would quietly turn the guest into another
  // player. The sign-in fails instead, and the bytes stay as they were.
  EXPECT_EQ(ReadFile(IdentityFile()), "{ not json");
}

TEST_F(SignInTest, ProfileNameComesFromTheSetting) {
  WriteSettings(R"({"profileName": "Ada Lovelace"})");
  auto doc = nlohmann::json::parse(SignIn(QV_LOGIN_FACEBOOK).msg);
  EXPECT_EQ(doc["name"], "Ada Lovelace");
}

TEST_F(SignInTest, TokenNeverLogged) {
  const std::string token = Token(QV_LOGIN_APPLE);
  // An empty token would be found at position 0 of each line, and the loop would blame the log for
  // a failed sign-in.
  ASSERT_FALSE(token.empty());
  for (const std::string& line : logLines) EXPECT_EQ(line.find(token), std::string::npos) << line;
}

TEST_F(SignInTest, FailuresAnswerOnceWithAReason) {
  LoginAnswer unknown = SignIn(7);
  EXPECT_EQ(unknown.success, 0);
  EXPECT_FALSE(unknown.msg.empty());

  // Offline, the desktop providers cannot be reached; the guest needs no network.
  WriteSettings(R"({"offline": true})");
  EXPECT_EQ(SignIn(QV_LOGIN_GOOGLE).success, 0);
  EXPECT_EQ(SignIn(QV_LOGIN_GUEST).success, 1);

  // Without its providers service the host has no token to give (it holds no key to make one).
  WriteSettings("{}");
  // The empty object has just dropped offline, so the next failure comes from the service address
  // and not from that setting. The test counts on nothing listening on port 9.
  setenv("WOODSPIN_HOST_PROVIDERS_URL", "http://127.0.0.1:9/", 1);
  qv_reloadSettings();
  LoginAnswer unreachable = SignIn(QV_LOGIN_APPLE);
  EXPECT_EQ(unreachable.success, 0);
  // The caller gets this fixed reason, while the detail that the service cannot be reached goes to
  // the log.
  EXPECT_EQ(unreachable.msg, "sign-in provider unavailable");
  EXPECT_TRUE(Logged("cannot be reached"));
  EXPECT_EQ(SignIn(QV_LOGIN_GUEST).success, 1);
}

TEST_F(SignInTest, AnswerOnlyInPumpAndNewerRequestReplacesPending) {
  // Both requests are filed before any pump, so the second finds the first still pending. The
  // replaced one gets no answer at all, not even a failure.
  qv_login(QV_LOGIN_GUEST, OnOtherLogin);
  qv_login(QV_LOGIN_GOOGLE, OnLogin);
  EXPECT_TRUE(gAnswers.empty());
  EXPECT_TRUE(gOtherAnswers.empty());
  qv_pump();
  // The second pump would bring out a late answer to the replaced request or a repeat of the newer
  // one.
  qv_pump();
  EXPECT_TRUE(gOtherAnswers.empty()) << "replaced request was answered";
  ASSERT_EQ(gAnswers.size(), 1u);
  EXPECT_EQ(gAnswers[0].success, 1);
}

}  // namespace
}  // namespace qvtest
