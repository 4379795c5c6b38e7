/*
 * Keeps the two process-wide clock slots and reads system time and game time for them. Current()
 * takes the device slot and falls back to the wall slot while that one is empty, so with no device
 * clock set both roles share one object. References from either call should not be kept across Set
 * or SetDevice, which replace the owner.
 */
#include "engine/core/clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/core/frame_loop.h"

namespace engine {
namespace {
std::shared_ptr<Clock>& WallClock() {
  static std::shared_ptr<Clock> c = std::make_shared<SystemClock>();
  return c;
}
std::shared_ptr<Clock>& DeviceClock() {
  static std::shared_ptr<Clock> c;  // null: the wall clock
  return c;
}
}  // namespace

Clock& Clock::Current() { return DeviceClock() ? *DeviceClock() : *WallClock(); }
Clock& Clock::Wall() { return *WallClock(); }

void Clock::Set(std::shared_ptr<Clock> clock) {
  WallClock() = clock ? std::move(clock) : std::make_shared<SystemClock>();
  // A device clock left in place would keep answering Current() and hide the new one.
  DeviceClock().reset();
}

void Clock::SetDevice(std::shared_ptr<Clock> clock) { DeviceClock() = std::move(clock); }

int64_t GameTimeClock::UnixMillis() const {
  // A start of 1000 and a game time of 2.5 s give 3500. Rounding keeps a sum that lands just under
  // a whole millisecond from losing it.
  return mStart + static_cast<int64_t>(std::llround(FrameLoop::Current().time() * 1000.0));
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
  // The offset follows the zone rules at that instant, so summer and winter times can differ.
  return static_cast<int32_t>(local.tm_gmtoff);
}

}  // namespace engine
