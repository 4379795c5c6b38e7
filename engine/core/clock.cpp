#include "engine/core/clock.h"

#include <chrono>
#include <ctime>

namespace engine {
namespace {
std::shared_ptr<Clock>& CurrentClock() {
  static std::shared_ptr<Clock> c = std::make_shared<SystemClock>();
  return c;
}
}  // namespace

Clock& Clock::Current() { return *CurrentClock(); }

void Clock::Set(std::shared_ptr<Clock> clock) {
  CurrentClock() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

int64_t SystemClock::UnixMillis() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int32_t SystemClock::LocalOffsetSeconds() const {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<int32_t>(local.tm_gmtoff);
}

int32_t SystemClock::LocalOffsetSecondsAt(int64_t unixSeconds) const {
  std::time_t at = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  localtime_r(&at, &local);
  return static_cast<int32_t>(local.tm_gmtoff);
}

}  // namespace engine
