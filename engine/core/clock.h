#pragma once
// Wall-clock time is injected: the engine never reads the system clock directly but asks the
// current Clock, which tests replace with a ManualClock.
#include <cstdint>
#include <memory>

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t UnixMillis() const = 0;
  int64_t UnixSeconds() const { return UnixMillis() / 1000; }
  // Offset of local time from UTC in seconds (east positive), at the current time.
  virtual int32_t LocalOffsetSeconds() const = 0;
  // Offset of local time from UTC at the given instant (daylight saving and zone history).
  virtual int32_t LocalOffsetSecondsAt(int64_t unixSeconds) const {
    (void)unixSeconds;
    return LocalOffsetSeconds();
  }

  static Clock& Current();
  static void Set(std::shared_ptr<Clock> clock);  // nullptr restores the system clock
};

class SystemClock : public Clock {
 public:
  int64_t UnixMillis() const override;
  int32_t LocalOffsetSeconds() const override;
  int32_t LocalOffsetSecondsAt(int64_t unixSeconds) const override;
};

class ManualClock : public Clock {
 public:
  explicit ManualClock(int64_t unixSeconds = 1'700'000'000, int32_t offsetSeconds = 0)
      : mMillis(unixSeconds * 1000), mOffset(offsetSeconds) {}
  int64_t UnixMillis() const override { return mMillis; }
  int32_t LocalOffsetSeconds() const override { return mOffset; }
  void SetUnixSeconds(int64_t s) { mMillis = s * 1000; }
  void SetUnixMillis(int64_t ms) { mMillis = ms; }
  void Advance(int64_t seconds) { mMillis += seconds * 1000; }
  void SetLocalOffset(int32_t s) { mOffset = s; }

 private:
  int64_t mMillis;
  int32_t mOffset;
};

}  // namespace engine
