// The pause of a script's Delay line: short slices on the program's clock with window
// messages run between them, so that "Стоп" can end it early.
#pragma once

#include <functional>

namespace console {

// The longest slice of a Delay between two runs of the window's messages.
inline constexpr int kDelaySliceMs = 50;

// Waits ms milliseconds of the clock (none for ms <= 0), running `pump` before every
// slice; returns as soon as `stopped()` holds after a pump. Time the pumps take counts
// towards the wait.
void PauseUntilStopped(int ms, const std::function<void()>& pump, const std::function<bool()>& stopped);

}  // namespace console
