#pragma once
// Time for the console: a monotonic seconds counter for delays and timing, and
// the local date and time of day. The virtual clock lets tests run timed
// behaviour (delays, tunes, double clicks, the status clock) without waiting.
#include <cstdint>

namespace tw {

// PC timer ticks per second.
inline constexpr double kTicksPerSecond = 18.2065;

struct DateTime {
  int year = 1980;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic seconds since some fixed start.
  virtual double Now() = 0;
  // Blocks (real clock) or advances (virtual clock) by the given seconds.
  virtual void Sleep(double seconds) = 0;
  virtual DateTime Local() = 0;
  // Whole timer ticks since the start; Delay counts these.
  std::int64_t Ticks() { return static_cast<std::int64_t>(Now() * kTicksPerSecond); }
};

class RealClock : public Clock {
 public:
  double Now() override;
  void Sleep(double seconds) override;
  DateTime Local() override;
};

class VirtualClock : public Clock {
 public:
  explicit VirtualClock(DateTime start = DateTime{2026, 12, 13, 10, 0, 0}) : start_(start) {}
  double Now() override { return now_; }
  void Sleep(double seconds) override {
    if (seconds > 0) now_ += seconds;
  }
  void Advance(double seconds) { Sleep(seconds); }
  void AdvanceTicks(double ticks) { Sleep(ticks / kTicksPerSecond); }
  // Start time plus the elapsed virtual seconds.
  DateTime Local() override;
  void SetLocal(DateTime start) {
    start_ = start;
    offset_ = now_;
  }

 private:
  double now_ = 0;
  double offset_ = 0;
  DateTime start_;
};

}  // namespace tw
