#pragma once
// Wall-clock time is injected: the engine never reads the system clock directly but asks the
// current Clock, which tests replace with a ManualClock.
//
// Two roles: Current() is the device's time, what the app counts waits and cooldowns in and
// shows; Wall() is the real time, stamped on what a peer checks against its own clock
// (request timestamps). They are one clock unless a repeatable run sets the device's time
// apart (SetDevice: it then follows game time, so a run does not depend on how fast it goes).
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
  static Clock& Wall();
  static void Set(std::shared_ptr<Clock> clock);        // both roles; nullptr restores the system clock
  static void SetDevice(std::shared_ptr<Clock> clock);  // the device's time only; nullptr: back to Wall()
};

class SystemClock : public Clock {
 public:
  int64_t UnixMillis() const override;
  int32_t LocalOffsetSeconds() const override;
  int32_t LocalOffsetSecondsAt(int64_t unixSeconds) const override;
};

// The device's time in a repeatable run: the wall time when the run started plus the game
// time of the frame loop, with the wall clock's time-zone offsets.
class GameTimeClock : public Clock {
 public:
  explicit GameTimeClock(int64_t startUnixMillis) : mStart(startUnixMillis) {}
  int64_t UnixMillis() const override;
  int32_t LocalOffsetSeconds() const override { return LocalOffsetSecondsAt(UnixSeconds()); }
  int32_t LocalOffsetSecondsAt(int64_t unixSeconds) const override {
    return Wall().LocalOffsetSecondsAt(unixSeconds);
  }

 private:
  int64_t mStart;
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
