/*
 * Pauses and wait lengths go through one replaceable clock, whose scaled variant shortens the real
 * wait but counts the time asked for.
 */
#include "platform/clock.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace platform {
namespace {
Clock g_realClock;
Clock* g_clock = &g_realClock;
}  // namespace

void Clock::Sleep(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(TimeoutMs(ms)));
}

int64_t Clock::NowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

QDateTime Clock::LocalNow() const { return QDateTime::currentDateTime(); }

void ScaledClock::Sleep(int ms) {
  if (ms <= 0) return;
  pausedMs_ += ms;
  ++pauses_;
  std::this_thread::sleep_for(std::chrono::milliseconds(TimeoutMs(ms)));
}

int ScaledClock::TimeoutMs(int ms) const {
  if (ms <= 0) return 0;
  // With divisor 100 and minimum 1, 5000 ms becomes 50 and 30 ms becomes 1; a divisor below 1
  // counts as 1.
  return std::max(minMs_, ms / std::max(1, divisor_));
}

Clock& CurrentClock() { return *g_clock; }

void SetClock(Clock* clock) { g_clock = clock ? clock : &g_realClock; }

}  // namespace platform
