// Lucky-number draws players can check: the seed's hash is out before the first bet, the seed
// is out with the result, and the store's draws are checked by "admin verify-draws".

#include "common/crypto.h"
#include "common/lucky_draw.h"
#include "server/admin/admin.h"
#include "server/economy/lucky_number.h"
#include "tests/server/server_fixture.h"

#include <sstream>

namespace server_test {
namespace {

// Follows betting periods from open to drawn and looks at each draw from up to three sides: the
// JSON a client gets, the audit run inside the server's process, and the admin command's report.
// Pool tells a test which period is open, DrawNow ends it without waiting, and Exec edits its row
// behind the server's back. All three helpers that touch the store go through the running app,
// while VerifyDraws destroys that app, so it has to be the last step of a test.
class CheckableDrawTest : public ServerTest {
 protected:
  // No test here waits for the 600 seconds to pass; DrawNow ends a period instead.
  void Adjust(server::Settings& s) override { s.economy.luckyPeriodSeconds = 600; }
  // Period 0 leaves the parameter out, and the answer is then the pool open for bets.
  Json Pool(TestClient& c, std::int64_t period = 0) {
    common::Query q;
    if (period > 0) q["periodsNumber"] = period;
    return c.Get("reward_pool/get_reward_pool_info", q, false).json;
  }
  // The draw is one transaction. What it throws comes out of Transact to the caller, which the
  // damaged seed case below depends on.
  void DrawNow(std::int64_t period) {
    app->Store().Transact([&](server::store::Transaction& tx) {
      server::economy::Context ctx{tx, app->GetSettings(), clock.Now()};
      server::economy::DrawPoolNow(ctx, period);
    });
  }
  void Exec(const std::string& sql, const std::vector<server::store::Value>& params = {}) {
    app->Store().Transact([&](server::store::Transaction& tx) { tx.Exec(sql, params); });
  }
  server::economy::DrawAudit Audit() {
    server::economy::DrawAudit audit;
    app->Store().Transact([&](server::store::Transaction& tx) {
      server::economy::Context ctx{tx, app->GetSettings(), clock.Now()};
      audit = server::economy::AuditDraws(ctx);
    });
    return audit;
  }
  // The admin command itself, on the store with the server stopped (it opens the store on its own).
  int VerifyDraws(std::string& output) {
    // The server must let go of the store before the command opens the same directory.
    app->Stop();
    app.reset();
    std::ostringstream out, err;
    int status = server::admin::RunAdmin({"--data", dataDir, "verify-draws"}, out, err);
    output = out.str() + err.str();
    return status;
  }
};

TEST_F(CheckableDrawTest, TheCommitmentComesBeforeTheFirstBetAndTheRevealedSeedGivesTheDrawnNumber) {
  auto client = SignedIn("device-A");
  Grant(client->uid, 10000);
  Json open = Pool(*client);
  const std::int64_t period = open["periodsNumber"].get<std::int64_t>();
  ASSERT_TRUE(open.contains("drawCommitment")) << open.dump();
  const std::string commitment = open["drawCommitment"].get<std::string>();
  // A SHA-256 hash is 32 bytes, so 64 hex digits.
  EXPECT_EQ(commitment.size(), 64u);
  EXPECT_FALSE(open.contains("drawSeed"));  // secret until the draw
  // The announced next period is committed too, before it ever opens.
  Json next = Pool(*client, period + 1);
  EXPECT_EQ(next["state"], "UNISSUED");
  EXPECT_EQ(next["drawCommitment"].get<std::string>().size(), 64u);
  EXPECT_FALSE(next.contains("drawSeed"));

  ASSERT_EQ(client->Post("ante_info/ante", {{"anteParam", {{"7", 100}, {"12", 300}}}}).status, 200);
  EXPECT_EQ(Pool(*client, period)["drawCommitment"], commitment);  // the bet changed nothing

  DrawNow(period);
  Json ended = Pool(*client, period);
  ASSERT_EQ(ended["state"], "ENDED");
  EXPECT_EQ(ended["drawCommitment"], commitment);
  const std::string seedHex = ended["drawSeed"].get<std::string>();
  std::optional<std::string> seed = common::HexDecode(seedHex);
  ASSERT_TRUE(seed);
  // The hash is taken over the decoded seed bytes, not over their hex text.
  EXPECT_EQ(common::HexLower(common::Sha256(*seed)), commitment);
  const std::int64_t winning = ended["winningNumber"].get<std::int64_t>();
  // The number follows from the seed, the period and the number limit alone, all of them in the
  // pool's answer.
  EXPECT_EQ(common::LuckyNumber(*seed, period, ended["anteNumberLimit"].get<std::int64_t>()), winning);

  // The history carries what a player needs to check the draw with no other request.
  Reply history = client->Get("ante_info/get_ante_info_by_serial_num", {{"serialNum", std::int64_t{0}}});
  // One request with bets on 7 and 12 gives two history rows.
  ASSERT_EQ(history.json.size(), 2u);
  for (const Json& bet : history.json) {
    EXPECT_EQ(bet["drawnNumber"], winning);
    EXPECT_EQ(bet["drawSeed"], seedHex);
    EXPECT_EQ(bet["drawCommitment"], commitment);
    // In a history row winningNumber is a yes or no for that bet, and drawnNumber holds the
    // number; in the pool's answer winningNumber is the number itself.
    EXPECT_EQ(bet["winningNumber"].get<bool>(), bet["anteNumber"] == winning);
    EXPECT_TRUE(common::LuckyDrawHolds(seedHex, commitment, period, bet["anteNumberLimit"].get<std::int64_t>(),
                                       bet["drawnNumber"].get<std::int64_t>()));
  }

  std::string report;
  EXPECT_EQ(VerifyDraws(report), 0) << report;
  // Only the drawn period is counted, though the next one already has a commitment.
  EXPECT_NE(report.find("1 draws checked, 0 failed"), std::string::npos) << report;
}

TEST_F(CheckableDrawTest, VerifyDrawsRefusesATamperedSeedOrNumber) {
  auto client = SignedIn("device-A");
  struct Case { const char* name; const char* sql; };
  // Each edit surely changes its value yet keeps it plausible. The number moves on by one within 1
  // to 49: 7 becomes 8, 49 becomes 1. The seed has its first digit moved to the end, "ab12" to
  // "b12a", so it is still hex of the same length and it is the hash that no longer fits. The
  // commitment becomes the seed's own text.
  const Case tampered[] = {
      {"number", "UPDATE pools SET winning_number = winning_number % 49 + 1 WHERE period = ?"},
      {"seed", "UPDATE pools SET seed = substr(seed, 2) || substr(seed, 1, 1) WHERE period = ?"},
      {"commitment", "UPDATE pools SET commitment = seed WHERE period = ?"},
  };
  std::vector<std::int64_t> tamperedPeriods;
  for (const Case& c : tampered) {
    // The draw at the end of each round closes its period, so every case tampers with a different
    // one.
    const std::int64_t period = Pool(*client)["periodsNumber"].get<std::int64_t>();
    DrawNow(period);
    // A pass before the edit shows that the failure after it comes from the edit.
    ASSERT_TRUE(Audit().failedPeriods.empty()) << c.name;
    Exec(c.sql, {period});
    EXPECT_EQ(Audit().failedPeriods, std::vector<std::int64_t>{period}) << c.name;
    tamperedPeriods.push_back(period);
    Exec("UPDATE pools SET state = 'TAMPERED' WHERE period = ?", {period});  // the next case starts clean
  }
  // The audit passes over states other than ENDED, so the rows are put back for the command to
  // find all three.
  for (std::int64_t period : tamperedPeriods) Exec("UPDATE pools SET state = 'ENDED' WHERE period = ?", {period});
  std::string report;
  EXPECT_EQ(VerifyDraws(report), 1);
  for (std::int64_t period : tamperedPeriods) {
    EXPECT_NE(report.find("period " + std::to_string(period) + " FAILED"), std::string::npos) << report;
  }
  EXPECT_NE(report.find("3 draws checked, 3 failed"), std::string::npos) << report;
}

TEST_F(CheckableDrawTest, PeriodsFromBeforeCommittedSeedsStillDrawAndAreCountedApart) {
  auto client = SignedIn("device-A");
  const std::int64_t period = Pool(*client)["periodsNumber"].get<std::int64_t>();
  // Without seed and commitment the row looks like one from before seeds were committed.
  Exec("UPDATE pools SET seed = NULL, commitment = NULL WHERE period = ?", {period});
  DrawNow(period);
  Json ended = Pool(*client, period);
  EXPECT_EQ(ended["state"], "ENDED");
  EXPECT_GE(ended["winningNumber"].get<std::int64_t>(), 1);
  EXPECT_FALSE(ended.contains("drawSeed"));
  EXPECT_FALSE(ended.contains("drawCommitment"));
  server::economy::DrawAudit audit = Audit();
  // Such a draw is neither checked nor failed; it has a count of its own.
  EXPECT_EQ(audit.checked, 0);
  EXPECT_EQ(audit.uncommitted, 1);
  EXPECT_TRUE(audit.failedPeriods.empty());

  // A damaged seed is never drawn from: the period stays closed for the operator to look at.
  const std::int64_t damaged = Pool(*client)["periodsNumber"].get<std::int64_t>();
  Exec("UPDATE pools SET seed = 'zz' WHERE period = ?", {damaged});
  EXPECT_ANY_THROW(DrawNow(damaged));
  // The failed draw left the state as it was, not ENDED.
  EXPECT_EQ(Pool(*client, damaged)["state"], "RELEASE");
  std::string report;
  // The damaged period was never drawn, so it is in none of the counts and the command still
  // succeeds.
  EXPECT_EQ(VerifyDraws(report), 0) << report;
  EXPECT_NE(report.find("0 draws checked, 0 failed, 1 drawn before seeds were committed"), std::string::npos) << report;
}

TEST_F(CheckableDrawTest, ANumberHasOneSpellingSoTheCapPerNumberHolds) {
  auto client = SignedIn("device-A");
  Grant(client->uid, 5000000);
  const std::int64_t max = app->GetSettings().economy.luckyBetMaxPerNumber;
  // Three spellings of 7 in one request would each be checked against the cap on their own.
  EXPECT_EQ(client->Post("ante_info/ante", {{"anteParam", {{"7", max}, {"07", max}, {"+7", max}}}}).Code(),
            "REQUEST.INVALID");
  // The request is refused as a whole: even its well-spelled "7" leaves no bet.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM bets"), 0);
  const char* spellings[] = {"07", "+7", "007", " 7", "7 ", "7.0", "0x7", "-0", "00", ""};
  for (const char* key : spellings) {
    EXPECT_EQ(client->Post("ante_info/ante", {{"anteParam", {{key, 100}}}}).Code(), "REQUEST.INVALID") << '"' << key << '"';
  }
  // A bet of exactly the cap is allowed; the next one shows that the cap covers the sum over
  // requests.
  ASSERT_EQ(client->Post("ante_info/ante", {{"anteParam", {{"7", max}}}}).status, 200);
  EXPECT_EQ(client->Post("ante_info/ante", {{"anteParam", {{"7", 100}}}}).Code(), "REQUEST.INVALID");  // over the cap
  EXPECT_EQ(Scalar("SELECT COALESCE(SUM(amount), 0) FROM bets WHERE number = 7"), max);
  EXPECT_EQ(Scalar("SELECT COUNT(DISTINCT number) FROM bets"), 1);

  // The highest number is one above the limit passed in: 49 for 48, and 38 is already too high for
  // 36.
  EXPECT_EQ(server::economy::BetNumber("49", 48), 49);
  EXPECT_EQ(server::economy::BetNumber("1", 48), 1);
  EXPECT_FALSE(server::economy::BetNumber("50", 48));
  EXPECT_FALSE(server::economy::BetNumber("38", 36));
  // Twenty digits do not fit in 64 bits; the text is refused rather than wrapped to some valid
  // number.
  EXPECT_FALSE(server::economy::BetNumber("99999999999999999999", 48));
  ExpectLedgerBalances();
}

}  // namespace
}  // namespace server_test
