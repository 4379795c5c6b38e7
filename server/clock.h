#pragma once
// Wall-clock time for the server; tests put in their own.

#include <atomic>
#include <chrono>
#include <cstdint>

namespace server {

class Clock {
 public:
  virtual ~Clock() = default;
  // UTC Unix seconds.
  virtual std::int64_t Now() const = 0;
};

class SystemClock : public Clock {
 public:
  std::int64_t Now() const override {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
};

// A clock that follows the system clock plus an offset the test moves.
class ShiftedClock : public Clock {
 public:
  std::int64_t Now() const override { return mSystem.Now() + mOffset.load(); }
  void Advance(std::int64_t seconds) { mOffset += seconds; }

 private:
  SystemClock mSystem;
  std::atomic<std::int64_t> mOffset{0};
};

}  // namespace server
