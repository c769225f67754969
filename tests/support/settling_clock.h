// The tests' short clock (waits shortened as ScaledClock does) that first lets the
// simulated peers settle: before the program starts a wait, every simulator line and
// relay server has taken in what the program sent and sent what it answers, so whether
// an answer comes within the wait does not depend on how the machine schedules the
// simulator's threads. Silence stays silence and costs only the shortened waits.
#pragma once

#include <functional>

#include "platform/clock.h"
#include "sim/simulator.h"

namespace testsupport {

class SettlingClock : public platform::ScaledClock {
 public:
  // Longest wait for a peer to settle: only a simulator that is stuck comes near it.
  static constexpr int kWatchdogMs = 20000;

  explicit SettlingClock(int divisor = 100, int minMs = 1) : ScaledClock(divisor, minMs) {}

  int TimeoutMs(int ms) const override {
    if (beforeWait) beforeWait();
    sim::WaitUntilSettled(kWatchdogMs);
    return ScaledClock::TimeoutMs(ms);
  }

  // Runs first at every wait (a test's way to act between the program's waits).
  std::function<void()> beforeWait;
};

}  // namespace testsupport
