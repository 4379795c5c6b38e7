#pragma once
// The server's counters, gauges and histograms, written out in the Prometheus text format.
// The HTTP layer reports each request here (whichever transport it runs on); the store and the
// RSA code report their own work. Labels hold operation names, statuses and refusal codes only:
// never a player, an address or anything a request carried.

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace server::monitor {

// Latency buckets in seconds, from a cached read to a stalled store.
inline constexpr std::array<double, 14> kLatencyBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01,  0.025, 0.05,
                                                           0.1,    0.25,  0.5,    1.0,   2.5,   5.0,  10.0};

class Histogram {
 public:
  void Observe(double seconds);
  // Appends the _bucket, _sum and _count lines of `name` with `labels` ("" or `a="b",...`).
  void Write(std::string& out, std::string_view name, std::string_view labels) const;

 private:
  std::array<std::uint64_t, kLatencyBuckets.size()> mBuckets{};
  std::uint64_t mCount = 0;
  double mSum = 0;
};

// What the store holds in total, read when /metrics is asked for.
struct LedgerTotals {
  std::int64_t rows = 0;
  std::int64_t credited = 0;  // sum of the positive amounts
  std::int64_t debited = 0;   // sum of the negative amounts, as a positive number
  std::int64_t balances = 0;  // sum of every account's balance (= credited - debited)
  std::int64_t accounts = 0;
};

class Metrics {
 public:
  // One request of `operation` (the route's path, "unknown" for no route) begins or ends.
  void RequestStarted();
  void RequestFinished(std::string_view operation, int status, std::string_view code, double seconds);

  // One store transaction, committed or rolled back.
  void StoreTransaction(double seconds, bool committed);

  std::int64_t InFlight() const { return mInFlight.load(); }

  // The whole exposition text. `ledger` is left out when the store cannot be read.
  std::string Exposition(const std::optional<LedgerTotals>& ledger, bool ready) const;

 private:
  mutable std::mutex mMutex;
  std::atomic<std::int64_t> mInFlight{0};
  std::map<std::pair<std::string, int>, std::uint64_t> mRequests;  // (operation, status)
  std::map<std::string, Histogram> mLatency;                       // by operation
  std::map<std::string, std::uint64_t> mRefusals;                  // by code
  Histogram mStoreTime;
  std::uint64_t mCommits = 0, mRollbacks = 0;
};

// A label value with backslash, quote and line feed escaped as the text format asks.
std::string EscapeLabel(std::string_view value);

}  // namespace server::monitor
