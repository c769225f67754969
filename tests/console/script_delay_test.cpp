// The pause of a Delay line on a clock that never sleeps: slices, the window's messages
// between them, the stop request, and the time the messages take.
#include "console/script_delay.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/clock.h"

namespace {

// A pause moves this clock's time on at once.
class ManualClock : public platform::Clock {
 public:
  void Sleep(int ms) override { now += ms; }
  int TimeoutMs(int ms) const override { return ms; }
  int64_t NowMs() const override { return now; }
  int64_t now = 0;
};

struct DelayCase {
  const char* name;
  int ms;
  int stopAtPump;  // the pump after which the stop request holds (0: never)
  int pumpMs;      // how long each run of the messages takes
  int64_t waited;
  int pumps;
};

TEST(ScriptDelay, WaitsInSlicesUntilTheTimeOrTheStopRequest) {
  const DelayCase cases[] = {
      {"Whole", 10000, 0, 0, 10000, 200},
      {"UnevenSlices", 120, 0, 0, 120, 3},
      {"Nothing", 0, 0, 0, 0, 0},
      {"NothingForANegativeTime", -5, 0, 0, 0, 0},
      {"StoppedBeforeTheFirstSlice", 10000, 1, 0, 0, 1},
      {"StoppedAtTheThirdPump", 10000, 3, 0, 100, 3},
      // 12 rounds of 30 + 50 ms, then 30 + 40 ms: the messages' time counts.
      {"MessagesTakeTime", 1000, 0, 30, 1030, 13},
  };
  for (const DelayCase& c : cases) {
    SCOPED_TRACE(c.name);
    ManualClock clock;
    platform::ScopedClock scoped(&clock);
    int pumps = 0;
    console::PauseUntilStopped(
        c.ms,
        [&] {
          ++pumps;
          clock.now += c.pumpMs;
        },
        [&] { return c.stopAtPump != 0 && pumps >= c.stopAtPump; });
    EXPECT_EQ(clock.now, c.waited);
    EXPECT_EQ(pumps, c.pumps);
  }
}

}  // namespace
