// The one clock behind every pause and I/O wait, so that tests can shorten them.
#pragma once

#include <QDateTime>
#include <cstdint>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // A plain pause of ms milliseconds (the window does not run meanwhile).
  virtual void Sleep(int ms);
  // How long an I/O wait that the program asks to last ms really lasts.
  virtual int TimeoutMs(int ms) const { return ms; }
  // Milliseconds on a monotonic clock.
  virtual int64_t NowMs() const;
  // The local date and time of day a window shows as "now".
  virtual QDateTime LocalNow() const;
};

// A clock for tests: pauses and waits last ms / divisor (at least minMs), and every
// pause asked for is counted in full.
class ScaledClock : public Clock {
 public:
  explicit ScaledClock(int divisor = 100, int minMs = 1) : divisor_(divisor), minMs_(minMs) {}
  void Sleep(int ms) override;
  int TimeoutMs(int ms) const override;
  int64_t pausedMs() const { return pausedMs_; }
  int pauses() const { return pauses_; }
  void reset() { pausedMs_ = 0; pauses_ = 0; }

 private:
  int divisor_;
  int minMs_;
  int64_t pausedMs_ = 0;
  int pauses_ = 0;
};

// The clock in use; the real one unless a test installed another.
Clock& CurrentClock();
// Installs a clock (nullptr: the real one again). The caller keeps ownership.
void SetClock(Clock* clock);

// Installs a clock for the life of a scope.
class ScopedClock {
 public:
  explicit ScopedClock(Clock* clock) { SetClock(clock); }
  ~ScopedClock() { SetClock(nullptr); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace platform
