/*
 * Splits both versions at the dots into numbers and lets the first unequal pair, from the left,
 * decide.
 */
#include "app/frame/menu/version_compare.h"

#include <cstdint>
#include <vector>

namespace app {
namespace {

std::vector<uint64_t> Components(const std::string& v) {
  std::vector<uint64_t> out;
  size_t i = 0;
  // The bound includes v.size(), so an empty string still gives one component, 0, and "1." gives 1
  // and 0.
  while (i <= v.size()) {
    size_t dot = v.find('.', i);
    if (dot == std::string::npos) dot = v.size();
    uint64_t n = 0;
    // Stops at the first character that is not a digit; a component that starts with one stays 0.
    for (size_t k = i; k < dot && v[k] >= '0' && v[k] <= '9'; ++k) {
      // Absurdly long numbers stop growing rather than wrap.
      if (n < 1'000'000'000'000ULL) n = n * 10 + static_cast<uint64_t>(v[k] - '0');
    }
    out.push_back(n);
    i = dot + 1;
  }
  return out;
}

}  // namespace

int CompareVersions(const std::string& a, const std::string& b) {
  std::vector<uint64_t> x = Components(a), y = Components(b);
  size_t n = std::max(x.size(), y.size());
  for (size_t i = 0; i < n; ++i) {
    uint64_t l = i < x.size() ? x[i] : 0, r = i < y.size() ? y[i] : 0;
    if (l != r) return l < r ? -1 : 1;
  }
  return 0;
}

}  // namespace app
