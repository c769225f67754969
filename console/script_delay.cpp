/*
 * Runs a wait as rounds of pump, stop check and a short sleep on the program's clock, until the
 * time is used up or a stop is seen.
 */
#include "console/script_delay.h"

#include <algorithm>
#include <cstdint>

#include "platform/clock.h"

namespace console {

void PauseUntilStopped(int ms, const std::function<void()>& pump, const std::function<bool()>& stopped) {
  platform::Clock& clock = platform::CurrentClock();
  for (int64_t left = ms; left > 0;) {
    const int64_t start = clock.NowMs();
    pump();
    if (stopped()) return;
    const int slice = static_cast<int>(std::min<int64_t>(left, kDelaySliceMs));
    clock.Sleep(slice);
    // Charging at least the slice ends the loop even when the clock stands still.
    left -= std::max<int64_t>(slice, clock.NowMs() - start);
  }
}

}  // namespace console
