/*
 * Gathers figures on requests, refusals and store transactions and renders them as Prometheus
 * text. Reports update the maps and histograms under one mutex, and Exposition holds the same
 * mutex while reading them, so those figures belong to one moment. The in-flight gauge is an
 * atomic outside that lock, while RSA counts and ledger totals are obtained elsewhere. A metric
 * family is written as one Header followed by its samples.
 */
#include "server/monitor/metrics.h"

#include "common/rsa_key.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace server::monitor {
namespace {

// The shortest text that reads back as the same double ("0.0025", not "0.0025000000000000001").
std::string Number(double v) {
  char text[64];
  // Adds significant digits until the text reads back as the same value: for 0.0025 one digit is
  // not enough and two are. Seventeen suffice for every finite double, so the loop ends with an
  // exact text.
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(text, sizeof text, "%.*g", precision, v);
    if (std::strtod(text, nullptr) == v) break;
  }
  return text;
}

// Integers have their own overloads because a double cannot hold every count above 2^53. A plain
// int would be ambiguous between the three, hence the std::int64_t{1} in Exposition.
std::string Number(std::uint64_t v) { return std::to_string(v); }
std::string Number(std::int64_t v) { return std::to_string(v); }

void Header(std::string& out, std::string_view name, std::string_view type, std::string_view help) {
  out.append("# HELP ").append(name).append(" ").append(help).append("\n");
  out.append("# TYPE ").append(name).append(" ").append(type).append("\n");
}

template <typename T>
void Sample(std::string& out, std::string_view name, std::string_view labels, T value) {
  out.append(name);
  if (!labels.empty()) out.append("{").append(labels).append("}");
  out.append(" ").append(Number(value)).append("\n");
}

}  // namespace

// One pass over the input means a backslash added here is not escaped again, as could happen with
// successive replacements. A value a"b becomes a\"b.
std::string EscapeLabel(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '"') {
      out += "\\\"";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

// Takes no lock itself; Metrics calls it with mMutex held.
void Histogram::Observe(double seconds) {
  for (std::size_t i = 0; i < kLatencyBuckets.size(); ++i) {
    // Buckets are cumulative, so a value raises each bucket whose bound is not below it: 0.003
    // counts in 0.005 and all larger ones, but not in 0.0025.
    if (seconds <= kLatencyBuckets[i]) ++mBuckets[i];
  }
  ++mCount;
  mSum += seconds;
}

void Histogram::Write(std::string& out, std::string_view name, std::string_view labels) const {
  std::string prefix(labels);
  // The comma joins the caller's labels to the le label added below; without labels, le stands
  // alone.
  if (!prefix.empty()) prefix += ",";
  const std::string bucket = std::string(name) + "_bucket";
  for (std::size_t i = 0; i < kLatencyBuckets.size(); ++i) {
    Sample(out, bucket, prefix + "le=\"" + Number(kLatencyBuckets[i]) + "\"", mBuckets[i]);
  }
  // Values above the last bound, 10 seconds, are counted only in mCount, so the total serves as
  // the +Inf bucket and matches _count.
  Sample(out, bucket, prefix + "le=\"+Inf\"", mCount);
  Sample(out, std::string(name) + "_sum", labels, mSum);
  Sample(out, std::string(name) + "_count", labels, mCount);
}

void Metrics::RequestStarted() { ++mInFlight; }

// Pairs with one earlier RequestStarted; a call without it would push the in-flight gauge below
// zero.
void Metrics::RequestFinished(std::string_view operation, int status, std::string_view code, double seconds) {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    std::string op(operation);
    // A missing key is inserted with a count of zero first, so new operations and statuses need no
    // registration.
    ++mRequests[{op, status}];
    mLatency[op].Observe(seconds);
    if (!code.empty()) ++mRefusals[std::string(code)];
  }
  --mInFlight;
}

void Metrics::StoreTransaction(double seconds, bool committed) {
  std::lock_guard<std::mutex> lock(mMutex);
  mStoreTime.Observe(seconds);
  // Both counters have the same type, so the conditional yields the chosen counter itself and the
  // increment is stored in it.
  ++(committed ? mCommits : mRollbacks);
}

std::string Metrics::Exposition(const std::optional<LedgerTotals>& ledger, bool ready) const {
  std::string out;
  out.reserve(16 * 1024);
  Header(out, "woodspin_build_info", "gauge", "The running server's version.");
  // The version macro has to be a string literal, as it is joined to its neighbours at compile
  // time.
  Sample(out, "woodspin_build_info", "version=\"" WOODSPIN_SERVER_VERSION "\"", std::int64_t{1});
  Header(out, "woodspin_ready", "gauge", "1 once the store is open and migrated, 0 before and while stopping.");
  Sample(out, "woodspin_ready", "", std::int64_t{ready ? 1 : 0});
  Header(out, "woodspin_requests_in_flight", "gauge", "Game requests being answered now.");
  Sample(out, "woodspin_requests_in_flight", "", mInFlight.load());

  common::RsaKey::Counts rsa = common::RsaKey::OperationCounts();
  Header(out, "woodspin_rsa_operations_total", "counter", "RSA operations, by the half of the key used.");
  Sample(out, "woodspin_rsa_operations_total", "key=\"private\"", rsa.privateOps);
  Sample(out, "woodspin_rsa_operations_total", "key=\"public\"", rsa.publicOps);

  {
    // Held until the transaction counts are written, so reports from finishing requests wait for
    // that long. The ledger part below uses only the caller's totals and needs no lock.
    std::lock_guard<std::mutex> lock(mMutex);
    Header(out, "woodspin_requests_total", "counter", "Game requests answered, by operation and HTTP status.");
    for (const auto& [key, count] : mRequests) {
      Sample(out, "woodspin_requests_total",
             "operation=\"" + EscapeLabel(key.first) + "\",status=\"" + std::to_string(key.second) + "\"", count);
    }
    Header(out, "woodspin_request_duration_seconds", "histogram", "Time to answer a game request, by operation.");
    for (const auto& [op, histogram] : mLatency) {
      histogram.Write(out, "woodspin_request_duration_seconds", "operation=\"" + EscapeLabel(op) + "\"");
    }
    Header(out, "woodspin_refusals_total", "counter", "Requests refused, by the error code answered.");
    for (const auto& [code, count] : mRefusals) {
      Sample(out, "woodspin_refusals_total", "code=\"" + EscapeLabel(code) + "\"", count);
    }
    Header(out, "woodspin_store_transaction_seconds", "histogram", "Time of one store transaction, waiting included.");
    mStoreTime.Write(out, "woodspin_store_transaction_seconds", "");
    Header(out, "woodspin_store_transactions_total", "counter", "Store transactions, by outcome.");
    Sample(out, "woodspin_store_transactions_total", "outcome=\"commit\"", mCommits);
    Sample(out, "woodspin_store_transactions_total", "outcome=\"rollback\"", mRollbacks);
  }

  // Without totals these families are absent; zeros would look like an empty store.
  if (ledger) {
    Header(out, "woodspin_ledger_rows", "gauge", "Rows in the gem ledger.");
    Sample(out, "woodspin_ledger_rows", "", ledger->rows);
    Header(out, "woodspin_ledger_gems", "gauge", "Gems the ledger has credited and debited in all.");
    Sample(out, "woodspin_ledger_gems", "direction=\"credit\"", ledger->credited);
    Sample(out, "woodspin_ledger_gems", "direction=\"debit\"", ledger->debited);
    Header(out, "woodspin_balance_gems", "gauge", "Sum of every account's balance (equals credits less debits).");
    Sample(out, "woodspin_balance_gems", "", ledger->balances);
    Header(out, "woodspin_accounts", "gauge", "Accounts in the store.");
    Sample(out, "woodspin_accounts", "", ledger->accounts);
  }
  return out;
}

}  // namespace server::monitor
