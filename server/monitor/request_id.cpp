/*
 * Keeps an incoming id of 1 to 64 ASCII letters, digits, '-', '_' or '.', and otherwise makes one
 * of 16 random hex digits.
 */
#include "server/monitor/request_id.h"

#include <cstdint>
#include <random>

namespace server::monitor {
namespace {

bool Plain(std::string_view id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
              c == '.';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::string RequestId(std::string_view incoming) {
  if (Plain(incoming)) return std::string(incoming);
  // One generator per thread needs no lock.
  thread_local std::mt19937_64 random{std::random_device{}()};
  static const char* kHex = "0123456789abcdef";
  std::uint64_t bits = random();
  std::string id(16, '0');
  // Fills from the right, four bits at a time.
  for (int i = 15; i >= 0; --i, bits >>= 4) id[static_cast<std::size_t>(i)] = kHex[bits & 15];
  return id;
}

}  // namespace server::monitor
