/*
 * Answers the liveness, readiness and metrics paths. Route combines the stopping flag, the state
 * of the gate and Ready, which runs a small query to learn whether the store responds. Store
 * access goes through Peek, which neither waits for an opening nor lets an exception out, so a
 * failing store yields a 503 or a metrics page without ledger figures.
 */
#include "server/monitor/monitor.h"

namespace server::monitor {
namespace {

MonitorAnswer Status(int status, const char* state) {
  return {status, "application/json", std::string("{\"status\":\"") + state + "\"}"};
}

std::optional<LedgerTotals> ReadLedgerTotals(StoreGate& gate) {
  LedgerTotals totals;
  bool read = gate.Peek([&](store::Transaction& tx) {
    // SUM over no rows is NULL, which COALESCE turns into 0. Amounts 5, -3 and 2 give 7 credited
    // and 3 debited.
    auto ledger = tx.One(
        "SELECT COUNT(*), COALESCE(SUM(CASE WHEN amount > 0 THEN amount ELSE 0 END), 0),"
        " COALESCE(SUM(CASE WHEN amount < 0 THEN -amount ELSE 0 END), 0) FROM ledger");
    auto users = tx.One("SELECT COUNT(*), COALESCE(SUM(balance), 0) FROM users");
    // Throwing makes Peek return false, so no half-filled totals are reported.
    if (!ledger || !users) throw store::StoreError("no totals");
    totals.rows = ledger->Int(0);
    totals.credited = ledger->Int(1);
    totals.debited = ledger->Int(2);
    totals.accounts = users->Int(0);
    totals.balances = users->Int(1);
  });
  if (!read) return std::nullopt;
  return totals;
}

}  // namespace

// mMetrics is declared before mGate and so is already constructed when the gate receives it.
Monitor::Monitor() : mGate(mMetrics) {}

bool Monitor::IsMonitorPath(std::string_view path) {
  return path == "/healthz" || path == "/readyz" || path == "/metrics";
}

bool Monitor::Ready() {
  if (mStopping || !mGate.IsOpen()) return false;
  // Migrations are done once the gate is open; this asks the store itself.
  return mGate.Peek([](store::Transaction& tx) { tx.Scalar("SELECT version FROM schema_version"); });
}

std::optional<MonitorAnswer> Monitor::Route(std::string_view method, std::string_view path, bool withMetrics) {
  if (!IsMonitorPath(path) || (path == "/metrics" && !withMetrics)) return std::nullopt;
  if (method != "GET" && method != "HEAD") return MonitorAnswer{405, "application/json", "{\"code\":\"REQUEST.INVALID\"}"};
  if (path == "/healthz") return Status(200, mStopping ? "stopping" : "alive");
  if (path == "/readyz") {
    // Tested first because the gate may still be open during a stop.
    if (mStopping) return Status(503, "stopping");
    if (!mGate.IsOpen()) return Status(503, "starting");
    return Ready() ? Status(200, "ready") : Status(503, "store unreachable");
  }
  bool ready = Ready();
  std::optional<LedgerTotals> ledger = ready ? ReadLedgerTotals(mGate) : std::nullopt;
  return MonitorAnswer{200, "text/plain; version=0.0.4; charset=utf-8", mMetrics.Exposition(ledger, ready)};
}

}  // namespace server::monitor
