#pragma once
// What every economy operation runs with: the open transaction, the settings and the time.

#include "server/settings.h"
#include "server/store/store.h"

#include <cstdint>

namespace server::economy {

struct Context {
  store::Transaction& tx;
  const Settings& settings;
  std::int64_t now;  // UTC Unix seconds, read once per operation
};

// Day number of `unixSeconds` in a zone `tzHours` east of UTC.
inline std::int64_t LocalDay(std::int64_t unixSeconds, int tzHours) {
  std::int64_t local = unixSeconds + std::int64_t{tzHours} * 3600;
  return local >= 0 ? local / 86400 : -((-local + 86399) / 86400);
}

}  // namespace server::economy
