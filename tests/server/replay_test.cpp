// Accepted once means once. Found against the landed server: a captured encrypted request was
// paid again after a restart (the guard lived in memory), and at any time once its request key
// was wrapped again under the public key (the guard was keyed on the RSA text, whose padding
// is random). Each case leaves the store as the first acceptance left it.

#include "common/crypto.h"
#include "common/request_key.h"
#include "common/rsa_key.h"
#include "server/economy/replay_guard.h"
#include "server/store/sqlite_store.h"
#include "tests/server/server_fixture.h"

#include <filesystem>

namespace server_test {
namespace {

class ReplayTest : public ServerTest {
 protected:
  // The captured request: a gem reward, which pays every time it is accepted.
  const Json gem = {{"rewardType", "target_gem"}, {"rewardParam", {{"isAd", false}}}};

  std::int64_t Paid(std::int64_t uid) {
    return Scalar("SELECT COUNT(*) FROM ledger WHERE user_id = ? AND reason = 'target_gem'", {uid});
  }

  // The same request with its key wrapped again: other "key" bytes, same key and AES text.
  // (The key is made from the clock, so whoever holds a request can tell it; here the test
  // just unwraps it.)
  std::string Rewrapped(const std::string& body, const TestClient& client) {
    Json json = *common::ParseJson(body);
    const std::string requestKey =
        *app->Key().DecryptPkcs1(*common::Base64Decode(json["key"].get<std::string>()));
    json["key"] = common::Base64Encode(*common::RsaKey::ReadPublic(client.publicKey)->EncryptPkcs1(requestKey));
    return common::CompactJson(json);
  }
};

TEST_F(ReplayTest, ARewrappedKeyIsTheSameRequest) {
  auto client = SignedIn("device-A");
  const std::string body = client->SealedBody(gem);
  ASSERT_EQ(client->RawPost("reward/real_time_reward", body).status, 200);
  const std::string again = Rewrapped(body, *client);
  ASSERT_NE(*common::ParseJson(again)->find("key"), *common::ParseJson(body)->find("key"));
  EXPECT_EQ(client->RawPost("reward/real_time_reward", again).Code(), "REQUEST.REPLAYED");
  EXPECT_EQ(client->RawPost("reward/real_time_reward", body).Code(), "REQUEST.REPLAYED");
  EXPECT_EQ(Paid(client->uid), 1);
}

TEST_F(ReplayTest, AReplayAfterARestartIsRefused) {
  auto client = SignedIn("device-A");
  const std::string body = client->SealedBody(gem);
  ASSERT_EQ(client->RawPost("reward/real_time_reward", body).status, 200);
  Restart();
  client->SetPort(port);
  EXPECT_EQ(client->RawPost("reward/real_time_reward", body).Code(), "REQUEST.REPLAYED");
  EXPECT_EQ(client->RawPost("reward/real_time_reward", Rewrapped(body, *client)).Code(), "REQUEST.REPLAYED");
  EXPECT_EQ(Paid(client->uid), 1);
}

TEST_F(ReplayTest, TwoInstancesOnOneStoreAcceptARequestOnce) {
  auto client = SignedIn("device-A");
  server::ServerApp second(app->GetSettings(), dataDir, clock);
  const int secondPort = second.Start("127.0.0.1", 0, false);
  const std::string body = client->SealedBody(gem);
  ASSERT_EQ(client->RawPost("reward/real_time_reward", body).status, 200);
  client->SetPort(secondPort);
  EXPECT_EQ(client->RawPost("reward/real_time_reward", body).Code(), "REQUEST.REPLAYED");
  EXPECT_EQ(client->RawPost("reward/real_time_reward", Rewrapped(body, *client)).Code(), "REQUEST.REPLAYED");
  second.Stop();
  EXPECT_EQ(Paid(client->uid), 1);
}

TEST_F(ReplayTest, ARefusedRequestIsNotRememberedAndDifferentRequestsPass) {
  auto client = SignedIn("device-A");
  // Refused (too poor): the guard is part of the operation's transaction and goes with it.
  const std::string buy = client->SealedBody(Json::object());
  ASSERT_EQ(client->RawPost("user_prop/buy_random_prop", buy).Code(), "COINS.ARE.NOT.ENOUGH.TO.PAY");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM replay_guard"), 0);
  // Different fields, or the same fields a second later, are different requests.
  EXPECT_EQ(client->Post("feedback", {{"feedback", "one"}}).status, 200);
  EXPECT_EQ(client->Post("feedback", {{"feedback", "two"}}).status, 200);
  clock.Advance(1);
  EXPECT_EQ(client->Post("feedback", {{"feedback", "one"}}).status, 200);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM feedback"), 3);
}

TEST_F(ReplayTest, TheGuardForgetsARequestOnlyOnceItIsStale) {
  auto client = SignedIn("device-A");
  const std::string body = client->SealedBody({{"feedback", "once"}});
  ASSERT_EQ(client->RawPost("feedback", body).status, 200);
  const std::int64_t skew = app->GetSettings().maxClockSkewSeconds;
  clock.Advance(skew - 5);
  server::economy::RunDueJobs(app->Store(), app->GetSettings(), clock.Now());
  EXPECT_EQ(client->RawPost("feedback", body).Code(), "REQUEST.REPLAYED");
  clock.Advance(10);
  server::economy::RunDueJobs(app->Store(), app->GetSettings(), clock.Now());
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM replay_guard"), 0);
  EXPECT_EQ(client->RawPost("feedback", body).Code(), "REQUEST.EXPIRED");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM feedback"), 1);
}

}  // namespace
}  // namespace server_test
